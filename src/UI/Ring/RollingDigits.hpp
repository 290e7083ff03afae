#pragma once

#include "Core/Ring/RingSpring.hpp"

#include <optional>
#include <string>

namespace orvane {

// A value shown as text whose digits roll as it changes: the text it had leaves upwards while the new one comes up
// from below, along a spring stepped by its view's frame clock. With Reduce Motion the spring is the calm one and the
// texts cross-fade in place. The Ring's hub and the Edge Slider HUD show their values this way.
class RollingDigits {
public:
    static constexpr double response = 0.3;
    static constexpr double damping = 0.85;

    // The value's text on its way from `from` to the current text.
    struct Roll {
        std::string from;
        double progress = 1; // 0 at the start, 1 done
        bool moves = true;   // false with Reduce Motion: a cross-fade in place
        friend bool operator==(const Roll&, const Roll&) = default;
    };

    RollingDigits();

    // The text shown now, none while no value is shown. A change of a shown value rolls from the text before; a
    // value that appears is shown as it is.
    void show(const std::optional<std::string>& text);
    void step(double dt);
    // Jumps to the text shown.
    void snap();
    bool isResting() const { return !from_; }
    void setCalm(bool calm);
    // Where the roll has got to, while the digits roll.
    std::optional<Roll> roll() const;

private:
    // Close enough to the end to stop: far below a pixel of a rolling digit.
    static constexpr double restEpsilon = 1e-4;

    RingSpring progress_;
    std::optional<std::string> text_;
    std::optional<std::string> from_;
    bool calm_ = false;
};

} // namespace orvane
