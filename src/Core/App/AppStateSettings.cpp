#include "Core/App/AppState.hpp"

#include <numbers>

namespace orvane {
namespace {

// The speed an audition tick is played at, as a share of the fastest spin.
constexpr double auditionSpeed = 0.45;

} // namespace

void AppState::setSettings(const OrvaneSettings& settings) {
    const OrvaneSettings old = this->settings();
    // The store sanitizes, and stores and schedules the file only when the result differs.
    store_->update(settings);
    apply(old);
}

void AppState::settingsReloaded(const OrvaneSettings& from) { apply(from); }

void AppState::apply(const OrvaneSettings& old) {
    const OrvaneSettings& now = settings();
    if (now.recentClips != old.recentClips && armsTriggers_) {
        enableRecentClips(shouldEnableSystemTriggers() && now.recentClips);
    }
    if (now.masterEnabled != old.masterEnabled) syncCoordinatorState();
    if (now.crownSound != old.crownSound) {
        coordinator_.audio().setProfile(now.crownSound);
        coordinator_.audio().playTick(auditionSpeed, clock_->now());
    }
    if (now.soundVolume != old.soundVolume) coordinator_.audio().setVolume(static_cast<float>(now.soundVolume));
    if (now.hapticStrength != old.hapticStrength) {
        coordinator_.haptics().setStrength(now.hapticStrength);
        coordinator_.haptics().fireModeSwitchBump();
    }
    if (now.sensitivity != old.sensitivity) coordinator_.setSensitivity(now.sensitivity);
    if (now.triggerModifier != old.triggerModifier) coordinator_.setTriggerModifier(now.triggerModifier);
    if (now.cornerZone != old.cornerZone) coordinator_.setCornerZone(now.cornerZone);
    if (now.modifierSpinEnabled != old.modifierSpinEnabled) coordinator_.setModifierSpinEnabled(now.modifierSpinEnabled);
    if (now.cornerThumbSpinEnabled != old.cornerThumbSpinEnabled) {
        coordinator_.setCornerThumbSpinEnabled(now.cornerThumbSpinEnabled);
    }
    if (now.modifierScrollEnabled != old.modifierScrollEnabled) {
        coordinator_.setModifierScrollEnabled(now.modifierScrollEnabled);
    }
    if (now.ringMouseButton != old.ringMouseButton && ringInput_) ringInput_->setMouseButton(now.ringMouseButton);
    if (now.edgeSliders != old.edgeSliders) applyEdgeSliders();
    if (now.appearance != old.appearance) applyAppearance();
    applyRingBehavior();
}

void AppState::applyRingBehavior() {
    if (!ringInput_) return;
    const OrvaneSettings& now = settings();
    ringInput_->setClickMode(now.firesOnClick);
    ringInput_->setNumberKeys(now.numberKeys);
    ringInput_->setHotkey(now.hotkey);
    ringInput_->setCueSounds(now.focusSounds, now.fireSounds);
    ringInput_->setSessionTiming(now.knobDwell, now.deadZone);
    ringInput_->setAppearance(now.appearance);
    ringInput_->setConstructionStyles(now.appearance.openStyle, now.appearance.closeStyle);
}

void AppState::applyEdgeSliders() {
    if (edgeController_) edgeController_->settings = settings().edgeSliders;
    coordinator_.setEdgeSliderSides(settings().edgeSliders.liveSides());
}

void AppState::applyAppearance() {
    if (seams_.applyWindowAppearance) seams_.applyWindowAppearance(settings().appearance.scheme);
}

void AppState::auditionCrownTick() {
    dialAngleRadians_.setQuietly(dialAngleRadians_.get() + degreesPerDetent(coordinator_.sensitivity()) *
                                                               std::numbers::pi / 180);
    dialAngleRadians_.notify();
    addDetents(1);
    lastDetentDirection_.set(1);
    const double now = clock_->now();
    coordinator_.haptics().fireDetent(1, now);
    coordinator_.audio().playTick(auditionSpeed, now);
}

void AppState::resetCounter() {
    sessionDetents_.set(0);
    lifetimeSessionDetents_.set(0);
    dialAngleRadians_.set(0);
    angularVelocityDegreesPerSec_.set(0);
}

} // namespace orvane
