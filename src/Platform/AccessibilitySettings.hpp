#pragma once

#include "Base/Support/Signal.hpp"

#include <functional>

namespace orvane {

// The desktop's motion and transparency preferences.
class AccessibilitySettings {
public:
    struct Values {
        bool reduceMotion = false;
        bool reduceTransparency = false;
        friend bool operator==(const Values&, const Values&) = default;
    };

    virtual ~AccessibilitySettings() = default;
    // Off for a preference the desktop does not have.
    virtual Values current() const = 0;
    // Changes arrive on the main thread, for as long as the connection lives.
    [[nodiscard]] virtual Connection observe(std::function<void(const Values&)> handler) = 0;
};

} // namespace orvane
