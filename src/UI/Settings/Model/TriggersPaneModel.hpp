#pragma once

#include "Core/App/RingOpening.hpp"
#include "Core/Store/OrvaneSettings.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The rules of the "Triggers & Feel" pane: each menu, picker and toggle with its row (title, symbol, status,
// divider), its options and how it reads and writes its one settings field. Writing returns the whole record with
// that field replaced; the pane hands it to the settings write path, which sanitizes, stores and applies it.
struct TriggersPaneModel {
    enum class Control {
        triggerKey,
        modifierSpin,
        modifierScroll,
        cornerThumb,
        thumbCorner,
        mouseButton,
        deadZone,
        firesOnClick,
        knobDwell,
        numberKeys,
        crownSound,
        haptics,
        detents,
        focusSounds,
        fireSounds,
    };
    enum class Kind { menu, picker, toggle };

    struct Choice {
        std::string title;
        std::string symbol;
        Kind kind = Kind::menu;
        std::optional<std::string> status;
        bool divider = true;
        // The labels of a menu or picker in case order; a toggle has none.
        std::vector<std::string> options;
        // The option chosen now (-1 when the stored value is none of them); a toggle's 0 or 1.
        std::function<int(const OrvaneSettings&)> selected;
        // The record with the field set to an option (a toggle's 0 or 1).
        std::function<OrvaneSettings(OrvaneSettings, int)> choose;
    };

    static const Choice& choice(Control control);

    // The "Trigger key" row: which key opens the Ring held alone, and what the chosen key opens it with.
    static std::string triggerKeyStatus(const RingOpening& opening);
    // The "Toggle hotkey" row: what it says, in orange when the desktop refused the grab.
    static std::string hotkeyStatus(bool unavailable);
    static constexpr const char* kHotkeyRefused =
        "Your computer wouldn't take that hotkey; another app or the system uses it";
    // A chord the toggle hot key may be: a key of the table with Command, Option or Control.
    static bool acceptsHotkey(const KeyChord& chord) { return OrvaneSettings::isUsableHotkey(chord); }
    static OrvaneSettings withHotkey(OrvaneSettings settings, const std::optional<KeyChord>& chord);
    static OrvaneSettings withVolume(OrvaneSettings settings, double volume);

    // The "Thumb corner" row shows only while Corner Thumb is on.
    static bool showsThumbCorner(const OrvaneSettings& settings) { return settings.cornerThumbSpinEnabled; }
    // The corner the guard diagram shades (none while Corner Thumb is off), and whether it draws the rims.
    static std::optional<CornerThumbZone> diagramZone(const OrvaneSettings& settings);
    static bool diagramEdges(const OrvaneSettings& settings) { return settings.edgeSliders.enabled; }
    // The typing cool-down shown under the diagram.
    static std::string typingLockText() { return "350 ms typing lock"; }
};

} // namespace orvane
