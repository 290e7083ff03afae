/*
 * Turns a snapshot of the program's state into the banners, tool rows and menu entries the popover
 * draws. One pass over the inputs fills a fresh model and nothing is kept between calls, so a
 * change shows only once the model is made again. Rows come out in a fixed order (keep-awake,
 * timer, dimmer, shade), whichever tool was started first.
 */
#include "Core/Shell/Popover/MenuBarPopoverModel.hpp"

#include "Core/Ring/AwakeDuration.hpp"

#include <cmath>
#include <cstdio>

namespace orvane {

namespace {

// Expects a timer that is not idle: an idle state would fall through to the last branch and get a
// Pause button.
PopoverToolRow timerRow(const WindUpTimer::State& state, double remaining) {
    PopoverToolRow row{PopoverToolRow::Kind::timer, "timer", WindUpTimer::clock(remaining), std::nullopt, {}, {}};
    if (std::holds_alternative<WindUpTimer::Finished>(state)) {
        row.symbol = "bell.fill";
        row.text = "Time's up";
        row.buttons = {"OK"};
    } else if (std::holds_alternative<WindUpTimer::Paused>(state)) {
        row.detail = "Paused";
        row.buttons = {"Resume", "Cancel"};
    } else {
        row.buttons = {"Pause", "Cancel"};
    }
    return row;
}

} // namespace

MenuBarPopoverModel MenuBarPopoverModel::make(const Inputs& inputs) {
    MenuBarPopoverModel model;
    model.mascotAsleep = !inputs.masterEnabled;
    model.showsAccessibilityBanner = !inputs.accessibilityTrusted;
    model.globeKeyBanner = inputs.globeKeyConflict;
    model.showsRecoveryLine = inputs.hasRecoveryNotes || inputs.saveProblem;
    model.recoveryLine = inputs.saveProblem.value_or(kRecoveryLine);

    if (inputs.keepAwakeIndex != 0) {
        model.tools.push_back({PopoverToolRow::Kind::keepAwake, "cup.and.saucer",
                               "Keep Awake · " + AwakeDuration::label(inputs.keepAwakeIndex), std::nullopt,
                               {"Cancel"}, std::nullopt});
    }
    if (!std::holds_alternative<WindUpTimer::Idle>(inputs.timerState)) {
        model.tools.push_back(timerRow(inputs.timerState, inputs.timerRemaining));
    }
    if (inputs.dimmerLevel > 0) {
        // A level of 40 gives "40 percent"; snprintf cuts a longer text short instead of writing
        // past the buffer.
        char spoken[32];
        std::snprintf(spoken, sizeof spoken, "%.0f percent", inputs.dimmerLevel);
        model.tools.push_back(
            {PopoverToolRow::Kind::dimmer, "light.min", "Room Dimmer", std::nullopt, {"Off"}, std::string(spoken)});
    }
    if (inputs.shadeOn) {
        model.tools.push_back({PopoverToolRow::Kind::shade, "sun.min", "Sub-Zero / software dimming", std::nullopt,
                               {"Off"}, std::nullopt});
    }

    model.menu = {{"About Orvane", true}};
    // Without an updater the entry is missing; with one that cannot check now it stays in the
    // menu, disabled.
    if (inputs.hasUpdater) model.menu.push_back({"Check for Updates…", inputs.canCheckForUpdates});
    if (inputs.hasFeelLab) model.menu.push_back({"Feel Lab (Debug)", true});
    // The empty title is what isDivider() tests for.
    model.menu.push_back({"", true});
    model.menu.push_back({"Quit Orvane", true});
    return model;
}

// 42.5 becomes 43. Nothing is clamped here, so keeping the value in range is up to the caller.
double MenuBarPopoverModel::dimmerLevel(double sliderValue) { return std::round(sliderValue); }

} // namespace orvane
