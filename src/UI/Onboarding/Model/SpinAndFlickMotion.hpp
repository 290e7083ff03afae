#pragma once

#include "Core/Ring/RingSpring.hpp"
#include "UI/Settings/Model/EaseOutMotion.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The Spin & Flick page in motion: goal pills widen and turn green, the goal line pushes the next instruction in
// from below, the check mark pops in and fades, the card fades and grows in over the stage, the clock's digits roll
// and a palette's selection ring fades in. Springs on the kit's presets, eased where the page eases. Under Reduce
// Motion every change jumps, except the card, which then only fades, on a short ease-out; the first placement
// jumps too. Time is the caller's monotonic seconds.
class SpinAndFlickMotion {
public:
    // The clock's digits roll in this long.
    static constexpr double clockSeconds = 0.18;
    // Under Reduce Motion the card fades in or out this long.
    static constexpr double calmCardSeconds = 0.15;
    // The card grows from this scale as it comes in.
    static constexpr double cardScaleFrom = 0.94;
    // The check mark grows from this scale as it comes in.
    static constexpr double checkScaleFrom = 0.85;
    static constexpr double narrowPill = 7;
    static constexpr double widePill = 14;

    // What the page shows, which the motion heads for.
    struct Shown {
        int goals = 0;
        int completed = 0;
        std::string goal;
        bool won = false;
        bool hit = false;
        bool card = false;
        std::string clock;
        int palette = 0;
        int palettes = 0;
    };

    void show(const Shown& shown, bool reduceMotion);
    // Steps to `now`; returns whether anything still moves.
    bool advance(double now);
    // Brings everything to rest where it is heading (a page with no frames to move on).
    void settle();
    bool isResting() const;

    double pillWidth(int goal) const { return pills_[index(goal)].value; }
    // How green a pill is: 0 grey, 1 green.
    double pillDone(int goal) const { return unit(done_[index(goal)].value); }

    // The goal line: the instruction on its way out (none once it is gone), and how far the new one has come in,
    // from 0 (just below the line) to 1 (in place).
    const std::optional<std::string>& leavingGoal() const { return leavingGoal_; }
    // Whether the line's symbol was the won seal before the change that is under way.
    bool leavingWon() const { return leavingWon_; }
    double goalIn() const { return goalIn_.value; }
    double check() const { return unit(check_.value); }
    double checkScale() const { return checkScaleFrom + (1 - checkScaleFrom) * check(); }

    // The card: how visible it is, and its scale (only a fade under Reduce Motion).
    double card() const;
    double cardScale() const;

    // The clock: the text on its way out (none once it is gone) and how far the new text has rolled in, 0 to 1.
    const std::optional<std::string>& leavingClock() const { return leavingClock_; }
    double clockIn() const;

    // How far a palette's selection ring has come in: 0 none, 1 full.
    double swatchRing(int palette) const { return unit(rings_[index(palette)].value); }

private:
    static std::size_t index(int i) { return static_cast<std::size_t>(i); }
    // A share that a spring may carry past its end; colours and opacities take it within 0 to 1.
    static double unit(double share) { return std::clamp(share, 0.0, 1.0); }

    bool placed_ = false;
    std::optional<Shown> shown_;
    std::optional<double> lastStep_;
    // The eased motions run on the time of the steps taken, so a change starts with the next frame.
    double time_ = 0;
    std::vector<RingSpring> pills_;
    std::vector<RingSpring> done_;
    RingSpring goalIn_;
    std::optional<std::string> leavingGoal_;
    bool leavingWon_ = false;
    RingSpring check_;
    RingSpring card_;
    EaseOutMotion calmCard_{calmCardSeconds};
    bool cardEased_ = false;
    std::optional<std::string> leavingClock_;
    EaseOutMotion clockIn_{clockSeconds, 1};
    std::vector<RingSpring> rings_;
};

} // namespace orvane
