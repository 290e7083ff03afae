#pragma once

#include "Core/Ring/RingSpring.hpp"
#include "UI/Settings/Model/EaseOutMotion.hpp"

#include <map>
#include <optional>
#include <string>

namespace orvane {

// What the Ring's view animates itself, on top of the fluid's frame: the value arc's fraction follows a spring, a
// slice's lit and focused looks fade with the 0.09 s ease-out, and the value's digits roll upwards as they change.
// Stepped with the fluid by the motion driver, so it moves only while the frame clock runs. With Reduce Motion the
// arc's spring is the calm one and the digits cross-fade in place.
class RingViewMotion {
public:
    static constexpr double fadeDuration = 0.09;
    static constexpr double arcResponse = 0.3;
    static constexpr double arcDamping = 0.85;

    struct Look {
        bool lit = false;
        bool focused = false;
    };
    // Where the view is headed, as the state now says.
    struct Targets {
        std::map<std::string, Look> slices; // by slice key
        std::optional<double> arcFraction;  // none while no value arc is shown
        std::optional<std::string> valueText;
    };
    // The value's text on its way from `from` to the current text.
    struct Roll {
        std::string from;
        double progress = 1; // 0 at the start, 1 done
        bool moves = true;   // false with Reduce Motion: a cross-fade in place
        friend bool operator==(const Roll&, const Roll&) = default;
    };

    RingViewMotion();

    // A slice, a value arc or a value that was not shown before appears as it is; a change of one that was shown
    // starts its motion from where it is now.
    void retarget(const Targets& targets);
    void step(double dt);
    // Jumps to where everything is headed.
    void snap();
    bool isResting() const;
    void setCalm(bool calm);

    // The animated amounts, 0…1; a slice this motion does not know yet shows its target.
    double lit(const std::string& key, bool target) const;
    double focused(const std::string& key, bool target) const;
    double arcFraction(double target) const;
    std::optional<Roll> roll() const;

private:
    struct SliceFades {
        EaseOutMotion lit;
        EaseOutMotion focused;
    };

    double time_ = 0; // seconds of steps, the fades' clock
    std::map<std::string, SliceFades> slices_;
    RingSpring arc_;
    bool arcShown_ = false;
    RingSpring digits_; // the roll's progress
    std::optional<std::string> value_;
    std::optional<std::string> previousValue_;
    bool calm_ = false;
};

} // namespace orvane
