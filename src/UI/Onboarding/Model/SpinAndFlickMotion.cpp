#include "UI/Onboarding/Model/SpinAndFlickMotion.hpp"

#include "UI/Settings/Model/OrvaneMotion.hpp"

#include <algorithm>

namespace orvane {

namespace {

// A hundredth of a point or of the way: closer than any screen shows.
constexpr double kGameRestEpsilon = 0.005;

void headFor(RingSpring& spring, double target, bool jump) {
    spring.target = target;
    if (jump) spring.snap();
}

} // namespace

void SpinAndFlickMotion::show(const Shown& shown, bool reduceMotion) {
    const bool jump = !placed_ || reduceMotion;
    const Shown before = shown_.value_or(shown);

    pills_.resize(index(shown.goals), OrvaneMotion::detent(narrowPill));
    done_.resize(index(shown.goals), OrvaneMotion::detent(0));
    for (int goal = 0; goal < shown.goals; ++goal) {
        const bool met = goal < shown.completed;
        headFor(pills_[index(goal)], met ? widePill : narrowPill, jump);
        headFor(done_[index(goal)], met ? 1 : 0, jump);
    }

    // The line is the goal's: a new goal (or a new run) pushes a new line in.
    if (!placed_ || shown.completed != before.completed || shown.goal != before.goal) {
        goalIn_ = OrvaneMotion::smooth(jump ? 1 : 0);
        goalIn_.target = 1;
        leavingGoal_ = jump ? std::nullopt : std::optional(before.goal);
        leavingWon_ = before.won;
    }
    headFor(check_, shown.hit ? 1 : 0, jump);

    if (!placed_) {
        card_ = OrvaneMotion::smooth(shown.card ? 1 : 0);
        calmCard_ = EaseOutMotion(calmCardSeconds, shown.card ? 1 : 0);
    } else if (shown.card != before.card) {
        const double from = card();
        if (reduceMotion) {
            calmCard_ = EaseOutMotion(calmCardSeconds, from);
            calmCard_.moveTo(shown.card ? 1 : 0, time_, true);
            card_.snap(shown.card ? 1 : 0);
        } else {
            // From wherever a calm fade had got to.
            if (cardEased_) card_ = OrvaneMotion::smooth(from);
            card_.target = shown.card ? 1 : 0;
        }
        cardEased_ = reduceMotion;
    }

    if (shown.clock != before.clock) {
        leavingClock_ = jump ? std::nullopt : std::optional(before.clock);
        clockIn_ = EaseOutMotion(clockSeconds, jump ? 1 : 0);
        clockIn_.moveTo(1, time_, !jump);
    }

    rings_.resize(index(shown.palettes), OrvaneMotion::detent(0));
    for (int palette = 0; palette < shown.palettes; ++palette)
        headFor(rings_[index(palette)], palette == shown.palette ? 1 : 0, jump);

    placed_ = true;
    shown_ = shown;
}

bool SpinAndFlickMotion::advance(double now) {
    const double dt = lastStep_ ? now - *lastStep_ : 0;
    lastStep_ = now;
    time_ += std::max(dt, 0.0);
    for (auto* springs : {&pills_, &done_, &rings_}) {
        for (auto& spring : *springs) spring.step(dt);
    }
    for (auto* spring : {&goalIn_, &check_, &card_}) spring->step(dt);
    if (goalIn_.isResting(kGameRestEpsilon)) leavingGoal_.reset();
    if (!clockIn_.isMoving(time_)) leavingClock_.reset();
    if (!isResting()) return true;
    settle();
    return false;
}

void SpinAndFlickMotion::settle() {
    for (auto* springs : {&pills_, &done_, &rings_}) {
        for (auto& spring : *springs) spring.snap();
    }
    for (auto* spring : {&goalIn_, &check_, &card_}) spring->snap();
    calmCard_ = EaseOutMotion(calmCardSeconds, calmCard_.target());
    clockIn_ = EaseOutMotion(clockSeconds, 1);
    leavingGoal_.reset();
    leavingClock_.reset();
    lastStep_.reset();
}

bool SpinAndFlickMotion::isResting() const {
    const auto rests = [](const RingSpring& spring) { return spring.isResting(kGameRestEpsilon); };
    for (const auto* springs : {&pills_, &done_, &rings_}) {
        if (!std::all_of(springs->begin(), springs->end(), rests)) return false;
    }
    return rests(goalIn_) && rests(check_) && rests(card_) && !calmCard_.isMoving(time_) && !clockIn_.isMoving(time_);
}

double SpinAndFlickMotion::card() const {
    return cardEased_ ? calmCard_.value(time_) : std::clamp(card_.value, 0.0, 1.0);
}

double SpinAndFlickMotion::cardScale() const {
    return cardEased_ ? 1 : cardScaleFrom + (1 - cardScaleFrom) * std::clamp(card_.value, 0.0, 1.2);
}

double SpinAndFlickMotion::clockIn() const { return clockIn_.value(time_); }

} // namespace orvane
