#pragma once

#include "Core/Ring/RingSpring.hpp"
#include "UI/Ring/RollingDigits.hpp"
#include "UI/Settings/Model/EaseOutMotion.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// What the Ring's view animates itself, on top of the fluid's frame: the value arc's fraction follows a spring; a
// slice's lit and focused looks, the dimming of the slots beside an open Group and the veil over an App Ring's hub
// artwork fade with the 0.09 s ease-out; the value's digits roll upwards as they change. Stepped with the fluid by
// the motion driver, so it moves only while the frame clock runs. With Reduce Motion the arc's spring is the calm
// one and the digits cross-fade in place; the ease-out, already the calm motion, stays as it is.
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
        std::optional<double> hubVeil; // none while the hub shows no artwork
    };
    RingViewMotion();

    // A slice, a value arc or a value that was not shown before appears as it is; a change of one that was shown
    // starts its motion from where it is now.
    void retarget(const Targets& targets);
    // The slot whose Group is open in the fluid's frame: the other slots dim. The first group this motion hears of
    // is shown as it is.
    void followGroup(std::optional<int> group);
    void step(double dt);
    // Jumps to where everything is headed.
    void snap();
    bool isResting() const;
    void setCalm(bool calm);

    // The animated amounts, 0…1; a slice this motion does not know yet shows its target.
    double lit(const std::string& key, bool target) const;
    double focused(const std::string& key, bool target) const;
    double arcFraction(double target) const;
    std::optional<RollingDigits::Roll> roll() const { return digits_.roll(); }
    // 1 for a slot beside the open Group `group`, which dims; 0 for the Group's own slot, or with no Group open.
    static double dimmedBeside(std::optional<int> group, int slot);
    // How far slot `slot` has dimmed, 0…1, in a frame whose open Group is `group`: where the dimming has got to
    // when this motion follows that group, else at once as the group has it.
    double dimmed(int slot, std::optional<int> group) const;
    // The veil over the hub's artwork on its way to `target`; `target` itself while the hub showed none.
    double hubVeil(double target) const;

private:
    struct SliceFades {
        EaseOutMotion lit;
        EaseOutMotion focused;
    };

    double time_ = 0; // seconds of steps, the fades' clock
    std::map<std::string, SliceFades> slices_;
    std::vector<EaseOutMotion> dims_ = std::vector<EaseOutMotion>(8, EaseOutMotion(fadeDuration)); // by slot
    std::optional<int> group_;
    bool groupSeen_ = false;
    EaseOutMotion veil_{fadeDuration};
    bool veilShown_ = false;
    RingSpring arc_;
    bool arcShown_ = false;
    RollingDigits digits_;
};

} // namespace orvane
