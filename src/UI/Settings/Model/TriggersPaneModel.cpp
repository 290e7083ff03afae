/*
 * Describes each control of the triggers pane as data: its labels plus two functions, one that
 * reads the selected index from the settings and one that returns a changed copy. The table is
 * built once and looked up by control. Nothing here saves: the caller passes in its settings and
 * does the storing with the copy it gets back. The remaining functions word status lines, change
 * the hotkey or volume in a copy and pick the diagram's zone.
 */
#include "UI/Settings/Model/TriggersPaneModel.hpp"

#include "Core/Models/CornerThumbZone.hpp"
#include "Core/Models/CrownSoundProfile.hpp"
#include "Core/Models/DetentSensitivity.hpp"
#include "Core/Models/HapticStrength.hpp"
#include "Core/Models/TriggerModifier.hpp"
#include "Core/Ring/RingDeadZone.hpp"
#include "Core/Ring/RingMouseButton.hpp"

#include <array>
#include <cmath>
#include <map>

namespace orvane {

namespace {

// Fills only what every control has in common. Options, `selected` and `choose` stay at their
// defaults, so the caller has to set what its kind of control needs.
TriggersPaneModel::Choice row(std::string title, std::string symbol, TriggersPaneModel::Kind kind,
                              std::optional<std::string> status = std::nullopt, bool divider = true) {
    TriggersPaneModel::Choice choice;
    choice.title = std::move(title);
    choice.symbol = std::move(symbol);
    choice.kind = kind;
    choice.status = std::move(status);
    choice.divider = divider;
    return choice;
}

// A menu or picker over the cases of an enumeration, each labelled by `label`, bound to one field.
template <class E, std::size_t N>
TriggersPaneModel::Choice enumChoice(std::string title, std::string symbol, TriggersPaneModel::Kind kind,
                                     const std::array<E, N>& cases, std::string_view (*label)(E),
                                     E OrvaneSettings::*field) {
    TriggersPaneModel::Choice choice = row(std::move(title), std::move(symbol), kind);
    // Options follow the order of `cases`, so an option's index is also the index of its value;
    // `selected` and `choose` both depend on that.
    for (const E value : cases) choice.options.emplace_back(label(value));
    // Captures the array and the member pointer by value, because the function outlives this call
    // and the `cases` reference.
    choice.selected = [cases, field](const OrvaneSettings& settings) {
        for (std::size_t i = 0; i < N; ++i) {
            if (cases[i] == settings.*field) return static_cast<int>(i);
        }
        // A field value that is not among the cases selects nothing.
        return -1;
    };
    choice.choose = [cases, field](OrvaneSettings settings, int index) {
        // An index out of range, such as the -1 from `selected`, returns the settings unchanged.
        if (index >= 0 && index < static_cast<int>(N)) settings.*field = cases[static_cast<std::size_t>(index)];
        return settings;
    };
    return choice;
}

// A toggle has no options: its index is the state itself, 0 for off and 1 for on. It shares the
// signature of the pickers, so the pane can treat both alike.
TriggersPaneModel::Choice toggle(std::string title, std::string symbol, bool OrvaneSettings::*field,
                                 std::optional<std::string> status = std::nullopt, bool divider = true) {
    TriggersPaneModel::Choice choice =
        row(std::move(title), std::move(symbol), TriggersPaneModel::Kind::toggle, std::move(status), divider);
    choice.selected = [field](const OrvaneSettings& settings) { return settings.*field ? 1 : 0; };
    choice.choose = [field](OrvaneSettings settings, int on) {
        // Any value other than 0 counts as on.
        settings.*field = on != 0;
        return settings;
    };
    return choice;
}

// The pane names the dead zones by their size.
std::string_view deadZoneLabel(RingDeadZone zone) {
    switch (zone) {
    case RingDeadZone::small: return "8 pt";
    case RingDeadZone::standard: return "16 pt";
    case RingDeadZone::large: return "24 pt";
    case RingDeadZone::extraLarge: return "32 pt";
    }
    return {};
}

// Labels a bool as if it were an enumeration, which lets enumChoice() build a two-way picker from
// it.
std::string_view firesOnLabel(bool onClick) { return onClick ? "Click" : "Let go"; }

TriggersPaneModel::Choice firesOnChoice() {
    // The array's order sets the segments: index 0 is false, "Let go", and index 1 is true,
    // "Click".
    return enumChoice("Actions fire on", "bolt", TriggersPaneModel::Kind::picker, std::array{false, true},
                      &firesOnLabel, &OrvaneSettings::firesOnClick);
}

// The dwell the setter snaps to, labelled in whole milliseconds.
constexpr std::array kDwells{0.12, 0.18, 0.30};

// Does by hand what enumChoice() does for enumerations, since the dwell is a plain number of
// seconds. Options, `selected` and `choose` all index kDwells, so a new dwell is added there
// alone.
TriggersPaneModel::Choice dwellChoice() {
    TriggersPaneModel::Choice choice = row("Knob readies after", "timer", TriggersPaneModel::Kind::picker);
    // Rounds rather than truncates, so a product a hair under a whole number does not lose a
    // millisecond: 0.12 becomes "120 ms".
    for (const double dwell : kDwells) choice.options.push_back(std::to_string(std::lround(dwell * 1000)) + " ms");
    choice.selected = [](const OrvaneSettings& settings) {
        for (std::size_t i = 0; i < kDwells.size(); ++i) {
            // Compares with a tiny tolerance, because a stored decimal may differ in its last
            // bits. A dwell of 0.2 matches none and gives -1.
            if (std::abs(settings.knobDwell - kDwells[i]) < 1e-9) return static_cast<int>(i);
        }
        return -1;
    };
    choice.choose = [](OrvaneSettings settings, int index) {
        if (index >= 0 && index < static_cast<int>(kDwells.size())) {
            settings.knobDwell = kDwells[static_cast<std::size_t>(index)];
        }
        return settings;
    };
    return choice;
}

// Every control that choice() is asked for needs an entry here. Where `&title` is passed, the
// cases and the field fix the enumeration, and that picks the right overload.
std::map<TriggersPaneModel::Control, TriggersPaneModel::Choice> makeChoices() {
    using C = TriggersPaneModel::Control;
    using K = TriggersPaneModel::Kind;
    std::map<C, TriggersPaneModel::Choice> choices;
    // The trigger keys go by the keys a Linux keyboard has, as every other text names them.
    choices[C::triggerKey] = enumChoice("Trigger key", "keyboard", K::menu, allCases<TriggerModifier>(), &keyName,
                                        &OrvaneSettings::triggerModifier);
    choices[C::modifierSpin] =
        toggle("Hold trigger + trackpad spin", "hand.point.up.left", &OrvaneSettings::modifierSpinEnabled);
    choices[C::modifierScroll] =
        toggle("Hold trigger + mouse wheel", "computermouse", &OrvaneSettings::modifierScrollEnabled);
    choices[C::cornerThumb] = toggle("Corner Thumb + spin", "hand.thumbsup", &OrvaneSettings::cornerThumbSpinEnabled,
                                     "One-handed: rest a thumb in a corner and spin");
    choices[C::thumbCorner] = enumChoice("Thumb corner", "rectangle.inset.bottomleft.filled", K::menu,
                                         allCases<CornerThumbZone>(), &title, &OrvaneSettings::cornerZone);
    choices[C::mouseButton] = enumChoice("Mouse button", "cursorarrow.click.2", K::menu, kAllRingMouseButtons,
                                         &title, &OrvaneSettings::ringMouseButton);
    // Set afterwards, because enumChoice() takes no status.
    choices[C::mouseButton].status = "Hold to open at the pointer; a quick tap keeps it open until you click";
    choices[C::deadZone] =
        enumChoice("Dead zone", "scope", K::picker, kAllRingDeadZones, &deadZoneLabel, &OrvaneSettings::deadZone);
    choices[C::firesOnClick] = firesOnChoice();
    choices[C::knobDwell] = dwellChoice();
    // The false at the end drops the divider, which the other rows keep unless they pass false
    // too, as the fire sound does.
    choices[C::numberKeys] = toggle("Number keys 1\u20138 pick directions", "number", &OrvaneSettings::numberKeys,
                                    std::nullopt, false);
    choices[C::crownSound] = enumChoice("Crown sound", "waveform", K::menu, allCases<CrownSoundProfile>(), &title,
                                        &OrvaneSettings::crownSound);
    choices[C::haptics] = enumChoice("Haptics", "hand.tap", K::picker, allCases<HapticStrength>(), &title,
                                     &OrvaneSettings::hapticStrength);
    choices[C::detents] = enumChoice("Detents", "dial.medium", K::menu, allCases<DetentSensitivity>(), &title,
                                     &OrvaneSettings::sensitivity);
    choices[C::focusSounds] = toggle("Focus and fan sounds", "circle.dotted", &OrvaneSettings::focusSounds);
    choices[C::fireSounds] = toggle("Fire sound", "sparkle", &OrvaneSettings::fireSounds, std::nullopt, false);
    return choices;
}

} // namespace

const TriggersPaneModel::Choice& TriggersPaneModel::choice(Control control) {
    // Built on the first call and kept for the life of the program, so callers may hold on to the
    // returned reference.
    static const auto choices = makeChoices();
    // Throws std::out_of_range for a control without an entry instead of creating an empty one.
    return choices.at(control);
}

std::string TriggersPaneModel::triggerKeyStatus(const RingOpening& opening) {
    const std::string key(keyName(opening.key));
    // Right Ctrl opens the Ring held alone only as the chosen trigger: the chosen key is told what it does alone.
    const std::string onlyHold =
        "held alone it opens nothing (" + std::string(keyName(TriggerModifier::fn)) + " does, once chosen)";
    // The gesture arrives already decided in `opening`; this only puts it into words. The wheel
    // and none cases both end with the hint about holding the key alone, which would be wrong for
    // hold.
    switch (opening.gesture) {
    case RingOpening::Gesture::hold:
        return "Held alone, " + key + " opens the Ring; shortcuts typed with it still reach the app";
    case RingOpening::Gesture::wheel: return "Hold " + key + " and turn the wheel to open the Ring; " + onlyHold;
    case RingOpening::Gesture::none: return key + " opens the Ring only with the wheel, now off; " + onlyHold;
    }
    return {};
}

std::string TriggersPaneModel::hotkeyStatus(bool unavailable) {
    return unavailable ? kHotkeyRefused : "Opens the Ring and keeps it open; press again to commit, Esc to cancel";
}

// Takes the settings by value, so the caller's own stay as they were. An empty chord is stored as
// none and removes the hotkey.
OrvaneSettings TriggersPaneModel::withHotkey(OrvaneSettings settings, const std::optional<KeyChord>& chord) {
    settings.hotkey = chord;
    return settings;
}

OrvaneSettings TriggersPaneModel::withVolume(OrvaneSettings settings, double volume) {
    settings.soundVolume = volume;
    return settings;
}

std::optional<CornerThumbZone> TriggersPaneModel::diagramZone(const OrvaneSettings& settings) {
    // With the gesture off the diagram shades no corner, yet the chosen zone stays in the settings
    // and shows again once the gesture is back on.
    if (!settings.cornerThumbSpinEnabled) return std::nullopt;
    return settings.cornerZone;
}

} // namespace orvane
