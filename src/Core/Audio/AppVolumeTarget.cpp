/*
 * Ties a knob to one app's level in the shared AppAudio. Reading picks the app and keeps it in
 * app_; writing, pressing and restoring act on that kept app, so they do nothing until a read has
 * found one.
 */
#include "Core/Audio/AppVolumeTarget.hpp"

namespace orvane {

AppVolumeTarget::AppVolumeTarget(std::shared_ptr<AppAudio> audio, std::optional<std::int32_t> fixed)
    : audio_(std::move(audio)), fixed_(fixed) {}

std::string AppVolumeTarget::id() const {
    return fixed_ ? kFixedPrefix + std::to_string(*fixed_) : std::string(kID);
}

KnobReadback AppVolumeTarget::read(Point) {
    app_ = fixed_ ? fixed_ : audio_->apps().frontmost();
    // This program has no streams of its own in the list, so it is never a target.
    if (!app_ || audio_->objects(*app_).empty()) return KnobReadback::unavailable("No audio client in this app");
    return KnobReadback::value(audio_->level(*app_));
}

std::optional<std::int32_t> AppVolumeTarget::writableApp() const {
    if (!app_) return std::nullopt;
    // When following the app in front, a change meant for the app that was read is dropped once
    // another app has come forward.
    if (!fixed_ && audio_->apps().frontmost() != app_) return std::nullopt;
    return app_;
}

std::optional<double> AppVolumeTarget::write(double value) {
    const auto app = writableApp();
    if (!app || !audio_->set(value, *app)) return std::nullopt;
    return audio_->level(*app);
}

void AppVolumeTarget::press() {
    const auto app = writableApp();
    if (!app) return;
    (void)audio_->set(audio_->level(*app) == 0 ? 100 : 0, *app);
}

void AppVolumeTarget::restore(double value) {
    // Skips the check in writableApp, so a cancelled turn is undone even when another app is now
    // in front.
    if (app_) (void)audio_->set(value, *app_);
}

std::optional<std::string> AppVolumeTarget::pressTitle() const {
    if (app_ && audio_->level(*app_) <= 0) return "Unmute";
    return "Mute";
}

} // namespace orvane
