#include "UI/Onboarding/Model/WelcomeHeroModel.hpp"

#include "UI/Settings/Model/OrvaneMotion.hpp"

#include <algorithm>

namespace orvane {

namespace {

// A hundredth of a degree, a thousandth of the appearance: closer than any screen shows.
constexpr double kRingRest = 0.01;
constexpr double kAppearRest = 0.001;
// The click's sound, a medium turn.
constexpr double kTickSpeed = 0.45;

} // namespace

WelcomeHeroModel::WelcomeHeroModel(std::shared_ptr<HapticDriver> haptics, std::shared_ptr<RingCuePlayer> audio)
    : haptics_(std::move(haptics)), audio_(std::move(audio)), ring_(OrvaneMotion::detent()),
      appear_(OrvaneMotion::smooth()) {}

void WelcomeHeroModel::appear(double now, bool reduceMotion) {
    if (appeared_) return;
    appeared_ = true;
    reduced_ = reduceMotion;
    last_ = now_ = now;
    if (reduceMotion) {
        appear_.snap(1);
        fade_.moveTo(1, now, true);
    } else {
        appear_.target = 1;
        fade_.moveTo(1, now, false);
    }
}

void WelcomeHeroModel::turn(double now, bool reduceMotion) {
    ++detent_;
    reduced_ = reduceMotion;
    // The springs rested until now: the next step starts here, not at the last frame.
    last_ = now_ = now;
    ring_.target = static_cast<double>(detent_) * degreesPerDetent;
    // A ring that stood still under Reduce Motion turns on from where it is drawn, not from where it was.
    if (reduceMotion) ring_.snap();
    wiggle_.nudge(now, reduceMotion);
    if (haptics_) haptics_->fireDetent(1, now);
    if (audio_) audio_->playTick(kTickSpeed, now);
}

bool WelcomeHeroModel::advance(double now) {
    const double dt = now - last_;
    last_ = now_ = now;
    ring_.step(dt);
    appear_.step(dt);
    wobble_ = wiggle_.angle(now);
    const bool ringMoving = !ring_.isResting(kRingRest);
    const bool appearing = !appear_.isResting(kAppearRest);
    if (!ringMoving) ring_.snap();
    if (!appearing) appear_.snap();
    return ringMoving || appearing || fade_.isMoving(now) || wiggle_.isMoving(now);
}

bool WelcomeHeroModel::isLit(int icon) const {
    const std::int64_t turned = (icon + detent_) % static_cast<std::int64_t>(symbols.size());
    return turned == 0;
}

double WelcomeHeroModel::scale() const {
    if (!appeared_) return appearScale;
    return reduced_ ? 1 : appearScale + (1 - appearScale) * appear_.value;
}

double WelcomeHeroModel::opacity() const {
    if (!appeared_) return 0;
    if (reduced_) return fade_.value(now_);
    return std::clamp(appear_.value, 0.0, 1.0);
}

} // namespace orvane
