#pragma once

#include "Core/Ring/AppRingFamily.hpp"
#include "Core/Ring/AppRingSettings.hpp"
#include "Core/Ring/Ring.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace orvane {

// The built-in per-app Ring presets. Browser and Design are fixed; Media holds the player's own identifier and
// Code & Docs the editor's Run and Build keystrokes, so those two are built for each app on request. Every preset
// builds: an app identifier that cannot be opened leaves the Media preset's player slot empty.
class AppRings {
public:
    static const Ring& browser();
    static const Ring& design();
    static Ring media(std::string_view bundleID);
    static Ring code(std::string_view bundleID);

    // The family's preset for the app.
    static Ring ring(AppRingFamily family, std::string_view bundleID);
    // [the app's preset, Everyday] when the settings give the app a family; otherwise [Everyday].
    static std::vector<Ring> rings(std::optional<std::string_view> bundleID, const AppRingSettings& settings);
};

} // namespace orvane
