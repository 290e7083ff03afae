#pragma once

#include "Core/Knob/WindUpTimer.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// One row of the popover's running tools, with its buttons in order.
struct PopoverToolRow {
    enum class Kind { keepAwake, timer, dimmer, shade };
    Kind kind = Kind::keepAwake;
    std::string symbol;
    std::string text;
    // "Paused" under a paused timer.
    std::optional<std::string> detail;
    std::vector<std::string> buttons;
    // The dimmer's slider, spoken as "<level> percent".
    std::optional<std::string> sliderAccessibilityValue;

    friend bool operator==(const PopoverToolRow&, const PopoverToolRow&) = default;
};

// One entry of the popover's "More" menu; a divider has no title.
struct PopoverMenuItem {
    std::string title;
    bool enabled = true;
    bool isDivider() const { return title.empty(); }

    friend bool operator==(const PopoverMenuItem&, const PopoverMenuItem&) = default;
};

// What the popover shows at a glance: whether the mascot sleeps, which problems it raises, the controls of the
// tools running now and the items of its menu. The drawing code only lays these out.
struct MenuBarPopoverModel {
    struct Inputs {
        bool masterEnabled = true;
        bool accessibilityTrusted = true;
        // The globe-key conflict sentence, none when there is nothing to raise (or it was dismissed).
        std::optional<std::string> globeKeyConflict;
        bool hasRecoveryNotes = false;
        // The store's sentence about files it cannot save now, none while every change is on disk.
        std::optional<std::string> saveProblem;
        int keepAwakeIndex = 0;
        WindUpTimer::State timerState = WindUpTimer::Idle{};
        double timerRemaining = 0;
        double dimmerLevel = 0;
        bool shadeOn = false;
        // Whether the build has an updater at all; without one (every Linux package: they update through the
        // package manager) the menu offers no check.
        bool hasUpdater = true;
        bool canCheckForUpdates = true;
        bool hasFeelLab = false;
    };

    static constexpr const char* kRecoveryLine = "A settings file was restored. See Settings.";

    bool mascotAsleep = false;
    bool showsAccessibilityBanner = false;
    std::optional<std::string> globeKeyBanner;
    bool showsRecoveryLine = false;
    // What the recovery line says: a save that keeps failing outranks a file restored at start-up, and stays until
    // the file is saved, even once the notes are dismissed.
    std::string recoveryLine = kRecoveryLine;
    // Empty when no tool runs; the section and its divider are then left out.
    std::vector<PopoverToolRow> tools;
    std::vector<PopoverMenuItem> menu;

    static MenuBarPopoverModel make(const Inputs& inputs);
    // The dimmer level a slider position sets: the nearest whole percent, halves away from zero.
    static double dimmerLevel(double sliderValue);
};

} // namespace orvane
