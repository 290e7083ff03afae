/*
 * Drives one display's brightness through its backlight, DDC/CI or a software shade. A read picks
 * the display under a point, chooses the way to control it and records the starting levels; later
 * writes and the restore act on that choice, so a read must succeed first. With hardware control,
 * values from 0 to 100 set the hardware and negative ones darken the shade over hardware at 0.
 * With software control the shade covers the whole range.
 */
#include "Core/Knob/Display/DisplayBrightnessTarget.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

bool isLevel(std::optional<double> level) { return level && std::isfinite(*level) && *level >= 0 && *level <= 1; }

} // namespace

DisplayBrightnessTarget::DisplayBrightnessTarget(std::shared_ptr<ScreenShade> shade,
                                                 std::shared_ptr<ExternalDisplays> externals,
                                                 std::shared_ptr<DisplayBacklight> backlight,
                                                 std::shared_ptr<ScreenService> screens)
    : shade_(std::move(shade)), externals_(std::move(externals)), backlight_(std::move(backlight)),
      screens_(std::move(screens)) {}

KnobReadback DisplayBrightnessTarget::read(Point near) {
    // Cleared first and display_ set last, so after a failed read write() refuses and restore()
    // does nothing.
    display_.reset();
    mode_.reset();
    hardwareAtRead_.reset();
    lastHardwareWritten_.reset();
    shadeAtRead_ = 0;

    const auto screen = screenUnder(screens_->screens(), near);
    if (!screen || screen->displayID == 0) return KnobReadback::unavailable("No display found");
    const std::optional<std::uint32_t> display = screen->displayID;
    const double shade = shade_->alpha(*display);

    double hardware = 0;
    if (backlight_->canChangeBrightness(*display)) {
        const auto level = backlight_->brightness(*display);
        if (!isLevel(level)) return KnobReadback::unavailable("Can't read this display's brightness");
        mode_ = Mode::builtIn;
        hardware = *level;
    } else if (const auto& controls = externals_->controls().get();
               controls.contains(*display) && controls.at(*display).brightness) {
        mode_ = Mode::ddc;
        hardware = controls.at(*display).brightness->percent() / 100;
    } else if (externals_->isReading().get()) {
        // Without this check a display whose DDC/CI controls are still being read would be given
        // the software shade.
        return KnobReadback::unavailable("Reading this display…");
    } else {
        mode_ = Mode::software;
        display_ = display;
        shadeAtRead_ = shade;
        // Inverse of the formula in write(): a shade of 0 reads 100 and 0.8 reads −80.
        // hardwareAtRead_ stays empty, so restore() moves just the shade.
        return KnobReadback::value(100 - 225 * shade);
    }
    display_ = display;
    hardwareAtRead_ = hardware * 100;
    shadeAtRead_ = shade;
    // A showing shade means the Knob was last turned below zero: it opens there.
    return KnobReadback::value(shade > 0 ? -100 * shade : hardware * 100);
}

std::optional<double> DisplayBrightnessTarget::write(double value) {
    if (!display_ || !mode_ || !std::isfinite(value)) return std::nullopt;
    if (*mode_ == Mode::software) {
        shade_->set(std::clamp((100 - value) / 180 * 0.8, 0.0, 0.8), *display_);
        return value;
    }
    // A value of −40 becomes hardware 0 and, further down, a shade of 0.4.
    const double hardware = std::clamp(value, 0.0, 100.0);
    // Below zero the hardware stays at 0 and only the shade moves, so it is written once.
    if (lastHardwareWritten_ != hardware) {
        const bool written = *mode_ == Mode::builtIn ? backlight_->setBrightness(*display_, hardware / 100)
                                                     : externals_->write(hardware, ddc::brightnessCode, *display_);
        // Leaves the shade and lastHardwareWritten_ as they were, so the next write tries the
        // hardware again.
        if (!written) return std::nullopt;
        lastHardwareWritten_ = hardware;
    }
    shade_->set(value < 0 ? -value / 100 : 0, *display_);
    // The built-in backlight reports the level it really took; the other cases return the
    // requested value.
    if (*mode_ == Mode::builtIn && value >= 0) {
        const auto level = backlight_->brightness(*display_);
        if (!isLevel(level)) return std::nullopt;
        return *level * 100;
    }
    return value;
}

// Ignores the value passed in: a Knob opened at −30 says nothing about the hardware level under
// the shade, so both come from what read() stored.
void DisplayBrightnessTarget::restore(double) {
    if (!display_ || !mode_) return;
    // Otherwise a later write of the same level would be skipped although the hardware has moved
    // since.
    lastHardwareWritten_.reset();
    if (hardwareAtRead_) {
        if (*mode_ == Mode::ddc) {
            (void)externals_->write(*hardwareAtRead_, ddc::brightnessCode, *display_);
        } else if (*mode_ == Mode::builtIn) {
            (void)backlight_->setBrightness(*display_, std::clamp(*hardwareAtRead_, 0.0, 100.0) / 100);
        }
    }
    shade_->set(shadeAtRead_, *display_);
}

std::optional<std::string> DisplayBrightnessTarget::detail() const {
    if (mode_ == Mode::software) return "software";
    return std::nullopt;
}

// Tests in the same order as read(), so keep the two in step or the status will name a control the
// Knob does not use.
std::string DisplayBrightnessTarget::controlStatus(std::uint32_t display, const ExternalDisplays& externals,
                                                   DisplayBacklight& backlight) {
    if (backlight.canChangeBrightness(display)) return "Hardware brightness";
    const auto& controls = externals.controls().get();
    if (const auto it = controls.find(display); it != controls.end() && it->second.brightness)
        return it->second.volume ? "Hardware over DDC/CI, speakers too" : "Hardware over DDC/CI";
    if (externals.isReading().get()) return "Reading the display…";
    return "Software dimming (no DDC/CI reply)";
}

} // namespace orvane
