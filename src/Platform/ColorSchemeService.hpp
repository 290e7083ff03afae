#pragma once

#include "Base/Support/Signal.hpp"

#include <functional>

namespace orvane {

enum class ColorScheme { light, dark };

// The desktop's light or dark preference.
class ColorSchemeService {
public:
    virtual ~ColorSchemeService() = default;
    virtual ColorScheme current() const = 0;
    // Asks the desktop for the scheme; false when it has no preference that can be written. Read `current()`
    // back to learn whether it took.
    virtual bool set(ColorScheme scheme) = 0;
    // Changes arrive on the main thread, for as long as the connection lives.
    [[nodiscard]] virtual Connection observe(std::function<void(ColorScheme)> handler) = 0;
};

} // namespace orvane
