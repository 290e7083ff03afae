/*
 * Passes the tab's controls on to the shared dimmer, timer, shade and displays, and turns their
 * current state into texts, enabled flags and display rows. The queries ask the services at each
 * call instead of keeping a copy, so they also show changes made elsewhere. The minutes are held
 * here: setMinutes bounds them and start hands them to the timer. The service pointers are
 * followed without a null check, so they must be set; chime may be left empty.
 */
#include "UI/Spike/Model/ToolsLabModel.hpp"

#include "Core/Knob/Display/DisplayBrightnessTarget.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {

ToolsLabModel::ToolsLabModel(Services services) : services_(std::move(services)) {}

void ToolsLabModel::setDimmer(double sliderValue) {
    // The limits are whole numbers, so rounding after the clamp can't leave the range: 12.6
    // becomes 13 and 95 becomes 90.
    services_.dimmer->set(std::round(std::clamp(sliderValue, 0.0, maxDimmer)));
}

void ToolsLabModel::dimmerOff() { services_.dimmer->set(0); }

std::string ToolsLabModel::dimmerText() const {
    return std::to_string(static_cast<int>(std::trunc(services_.dimmer->level()))) + "%";
}

bool ToolsLabModel::canTurnDimmerOff() const { return services_.dimmer->level() > 0; }

void ToolsLabModel::setMinutes(double minutes) {
    // A NaN or infinite value leaves the last minutes in place. 0.4 rounds to 0 and is then raised
    // to 1.
    if (std::isfinite(minutes)) minutes_ = std::clamp(std::round(minutes), minMinutes, maxMinutes);
}

std::string ToolsLabModel::minutesText() const { return std::to_string(static_cast<int>(minutes_)) + " min"; }

// The minutes reach the timer only here; a later setMinutes does not touch a timer already
// started.
void ToolsLabModel::start() { services_.timer->start(minutes_); }

void ToolsLabModel::pauseOrResume() {
    if (std::holds_alternative<WindUpTimer::Paused>(services_.timer->state().get())) {
        services_.timer->resume();
    } else {
        services_.timer->pause();
    }
}

void ToolsLabModel::cancel() { services_.timer->cancel(); }

void ToolsLabModel::hearChime() {
    if (services_.chime) services_.chime();
}

std::string ToolsLabModel::pauseTitle() const {
    return std::holds_alternative<WindUpTimer::Paused>(services_.timer->state().get()) ? "Resume" : "Pause";
}

bool ToolsLabModel::canPause() const {
    const auto& state = services_.timer->state().get();
    return std::holds_alternative<WindUpTimer::Running>(state) || std::holds_alternative<WindUpTimer::Paused>(state);
}

bool ToolsLabModel::canCancel() const {
    // True for a finished timer as well, where canPause is false.
    return !std::holds_alternative<WindUpTimer::Idle>(services_.timer->state().get());
}

std::string ToolsLabModel::status() const {
    return status(services_.timer->state().get(), services_.timer->remaining().get());
}

std::string ToolsLabModel::status(const WindUpTimer::State& state, double remaining) {
    if (std::holds_alternative<WindUpTimer::Running>(state)) return "Running · " + WindUpTimer::clock(remaining) + " left";
    if (std::holds_alternative<WindUpTimer::Paused>(state)) return "Paused · " + WindUpTimer::clock(remaining) + " left";
    if (std::holds_alternative<WindUpTimer::Finished>(state)) return "Time's up";
    return "Not running";
}

std::string ToolsLabModel::shadeText(double opacity) {
    // Rounded, not truncated: an opacity of 0.35 is 34.999… in binary and must still read 35%. A shade that is on
    // never reads 0%.
    return "shade " + std::to_string(std::max(1L, std::lround(opacity * 100))) + "%";
}

std::vector<ToolsLabModel::DisplayRow> ToolsLabModel::displays() const {
    std::vector<DisplayRow> rows;
    const auto& alphas = services_.shade->alphas();
    for (const ScreenInfo& screen : services_.screens->screens()) {
        // The ID is the key for both the control status and the shade lookup below, and a screen
        // with ID 0 gets no row.
        if (screen.displayID == 0) continue;
        DisplayRow row{screen.displayID, screen.name.empty() ? "Display " + std::to_string(screen.displayID)
                                                             : screen.name,
                       DisplayBrightnessTarget::controlStatus(screen.displayID, *services_.externals,
                                                              *services_.backlight),
                       std::nullopt};
        // An entry of 0 is no shade, so the row's text stays empty instead of being lifted to 1%
        // by shadeText.
        if (const auto found = alphas.find(screen.displayID); found != alphas.end() && found->second > 0) {
            row.shade = shadeText(found->second);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void ToolsLabModel::lookAgain() { services_.externals->refresh(); }

void ToolsLabModel::clearShade() {
    // The alphas are emptied first, so that sync runs with none left.
    services_.shade->setAlphas({});
    services_.shade->sync();
}

// Looks at whether there are entries, not at their values: an entry of 0 can still be cleared
// although displays shows no shade for it.
bool ToolsLabModel::canClearShade() const { return !services_.shade->alphas().empty(); }

ToolsLabModel::EdgeHeader ToolsLabModel::edgeHeader(bool accessibilityTrusted, bool enabled, bool hasSummary) {
    // Missing accessibility comes before the other two flags, whatever they say.
    if (!accessibilityTrusted) return EdgeHeader::grantAccessibility;
    return hasSummary && enabled ? EdgeHeader::lastSlide : EdgeHeader::nothing;
}

} // namespace orvane
