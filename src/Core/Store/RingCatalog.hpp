#pragma once

#include "Core/Ring/AppRingFamily.hpp"
#include "Core/Ring/AppRingSettings.hpp"
#include "Core/Ring/Ring.hpp"
#include "Core/Store/CompiledRing.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace orvane {

// Which Rings open over an app.
class RingCatalog {
public:
    struct Resolution {
        std::vector<Ring> rings; // in the order offered
        std::optional<AppRingFamily> family; // the App Ring family whose preset was chosen
        bool isAppRing = false; // the first Ring belongs to the app

        bool operator==(const Resolution&) const = default;
    };

    // Over an app: the first enabled custom Ring bound to it, else its App Ring preset, then Everyday; otherwise
    // Everyday first. The enabled custom Rings bound to no app always follow, in file order. Pure.
    static Resolution resolve(std::optional<std::string_view> bundleID, const AppRingSettings& appRings,
                              const Ring& everyday, const std::vector<CompiledRing>& custom);
};

} // namespace orvane
