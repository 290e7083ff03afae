/*
 * Builds a fixed table of Knob presets on first use and answers lookups by identifier from it.
 * Three helpers fill in what percent, keystroke and counter Knobs have in common; the remaining
 * entries spell out their own unit, range and stops. The Knob and slice lookups share one checked
 * search that throws when the identifier is missing, while the plain search returns null. The seek
 * Knob and the Knobs built from a user's chords are made apart from the table and are not added to
 * it.
 */
#include "Core/Knob/Catalog/KnobLibrary.hpp"

#include "Core/Ring/RingValidationError.hpp"

#include <stdexcept>

namespace orvane {
namespace {

using M = KeyChord::Modifiers;

// Index where the expansion starts: the entries from volume to custom come before it. Adding or
// removing a core entry means changing this count too, or expansion() begins at the wrong Knob.
constexpr std::size_t kCoreCount = 10;
// Knobs over this range start at 0, in the middle, which leaves 1000 steps of size 1 either way.
constexpr ClosedRange kStepsRange{-1000, 1000};

// Fixes the unit at "%" and the step at 1, without shortcuts. The range need not be 0 to 100:
// brightness goes down to −80 and the dimmer ends at 90.
KnobLibrary::Entry percent(const char* id, const char* title, const char* symbol, double value, ClosedRange range,
                           std::vector<double> stops, std::optional<std::string> pressTitle, const char* summary) {
    return {id, title, symbol, RingKnob(id, "%", value, range, 1, std::move(stops), std::nullopt, std::move(pressTitle)),
            summary};
}

// The chords come in the order decrease, increase, press. Zoom is the one entry here with a press
// chord and also the one with a press title; keep the two together, as custom() does.
KnobLibrary::Entry keystrokes(const char* id, const char* title, const char* symbol, KnobShortcuts shortcuts,
                              std::optional<std::string> pressTitle, const char* summary) {
    return {id, title, symbol, RingKnob(id, "steps", 0, kStepsRange, 1, {}, shortcuts, std::move(pressTitle)),
            summary};
}

// The Knob carries no chords and no press title, so the effect of a detent has to come from
// outside the Knob.
KnobLibrary::Entry counter(const char* id, const char* title, const char* symbol, const char* summary) {
    return {id, title, symbol, RingKnob(id, "steps", 0, kStepsRange, 1), summary};
}

// Order matters, since expansion() cuts the table by position. Identifiers must be unique: entry()
// stops at the first match, so a later duplicate could not be looked up. The step sets how many
// positions a range has: windowScale runs from 60 to 100 by 20, which gives 60, 80 and 100, while
// playbackSpeed runs from 0.5 to 3 by 0.25, which gives 11.
std::vector<KnobLibrary::Entry> makeKnobEntries() {
    return {
        percent("volume", "Volume", "speaker.wave.2", 50, {0, 100}, {0, 25, 50, 100}, "Mute",
                "Default output in 1% steps; press mutes. Fixed-volume outputs say so."),
        percent("micGain", "Mic Gain", "mic", 50, {0, 100}, {0, 50, 75, 100}, "Mute",
                "Default input level in 1% steps; press mutes the mic. Never records audio."),
        percent("brightness", "Brightness", "sun.max", 50, {-80, 100}, {-40, 25, 50, 100}, std::nullopt,
                "The display under the Ring in 1% steps: built-in displays directly, others over DDC/CI or "
                "a labeled software shade. Below 0% is Sub-Zero."),
        percent("dimmer", "Room Dimmer", "light.min", 0, {0, 90}, {0, 30, 60, 90}, std::nullopt,
                "Darkens everything behind the focused window on every display, 0–90%. Off from the tray icon."),
        {"timer", "Wind-Up Timer", "timer", RingKnob("timer", "min", 25, {1, 90}, 1, {5, 15, 25, 45}, std::nullopt, "Start"),
         "One detent is one minute; the timer starts when you let go and Space pauses it. Counts down in the "
         "tray icon's tooltip."},
        keystrokes("tabs", "Tab Rolodex", "rectangle.stack",
                   {{48, M::shift | M::control}, {48, M::control}, std::nullopt}, std::nullopt,
                   "Each detent flips one tab left or right. Tab counts are never guessed."),
        keystrokes("undo", "Undo / Redo", "arrow.uturn.backward",
                   {{6, M::command}, {6, M::command | M::shift}, std::nullopt}, std::nullopt,
                   "Left undoes, right redoes, one edit per detent. Sent edits are not taken back by Esc."),
        keystrokes("zoom", "Zoom", "plus.magnifyingglass",
                   {{27, M::command}, {24, M::command}, KeyChord{29, M::command}}, "Reset",
                   "Zoom out and in one step per detent; press resets where the app supports Ctrl+0."),
        keystrokes("scrub", "Video Scrub", "goforward.5", {{123, M{}}, {124, M{}}, std::nullopt}, std::nullopt,
                   "Sends ← / → per detent: ±5 s in players that use the arrow keys. The Media Ring seeks exactly."),
        keystrokes("custom", "Custom Knob", "dial.medium", {{33, M{}}, {30, M{}}, std::nullopt}, std::nullopt,
                   "Your own left/right shortcut and optional press, with Fine, Medium or Coarse detents."),
        {"keepAwake", "Keep Awake", "cup.and.saucer",
         RingKnob("keepAwake", "", 0, {0, 6}, 1, {1, 2, 3, 4, 5, 6}, std::nullopt, "Off"),
         "Choose 15 minutes to indefinitely. Release to prevent idle sleep; Space turns it off."},
        percent("warmth", "Screen Warmth", "sun.haze", 50, {0, 100}, {0, 25, 50, 100}, "Night Light",
                "Adjust Night Light strength. Space switches Night Light on or off."),
        percent("backlight", "Keyboard Backlight", "light.max", 50, {0, 100}, {0, 25, 50, 100}, std::nullopt,
                "Adjust the built-in keyboard light on supported computers."),
        {"playbackSpeed", "Playback Speed", "gauge.with.dots.needle.67percent",
         RingKnob("playbackSpeed", "", 1, {0.5, 3}, 0.25, {0.5, 1, 1.5, 2, 3}),
         "Choose a playback rate for the movie player in front. Applied on release."},
        {"windowScale", "Window Scale", "macwindow",
         RingKnob("windowScale", "%", 80, {60, 100}, 20, {60, 80, 100}, std::nullopt, "Maximize"),
         "Center the current window at 60%, 80% or the full usable display size."},
        percent("appVolume", "App Volume", "waveform.circle", 100, {0, 100}, {0, 25, 50, 100}, "Mute",
                "Attenuate the front app's own sound; needs PulseAudio or PipeWire's PulseAudio service. At 100% "
                "the app plays as before."),
        counter("dialSlider", "Dial Any Slider", "slider.horizontal.3",
                "Open over a draggable control. Spin to drag; hold Shift for precision. Sent drags cannot be "
                "undone."),
        counter("windows", "Window Switcher", "macwindow.on.rectangle",
                "Raise the next or previous window of the app under the Ring."),
    };
}

// Turns a failed search into an exception that names the identifier, so knob() and slice() can use
// the result without a null check.
const KnobLibrary::Entry& requireEntry(std::string_view id) {
    const auto* found = KnobLibrary::entry(id);
    if (!found) throw std::invalid_argument("No catalog Knob “" + std::string(id) + "”");
    return *found;
}

} // namespace

const std::vector<KnobLibrary::Entry>& KnobLibrary::entries() {
    // Initialised once, even if threads race for the first call. The vector is const from then on,
    // so the pointers, references and spans handed out stay valid until the program exits.
    static const std::vector<Entry> all = makeKnobEntries();
    return all;
}

std::span<const KnobLibrary::Entry> KnobLibrary::expansion() {
    return std::span<const Entry>(entries()).subspan(kCoreCount);
}

const KnobLibrary::Entry* KnobLibrary::entry(std::string_view id) {
    for (const auto& e : entries()) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

// Returns a copy, so a caller can change its Knob without touching the catalog.
RingKnob KnobLibrary::knob(std::string_view id) {
    return requireEntry(id).knob;
}

RingSlice KnobLibrary::slice(std::string_view id, std::optional<std::string> title, std::optional<RingKnob> knob) {
    const auto& e = requireEntry(id);
    RingSlice slice;
    slice.id = e.id;
    // Only an absent title falls back to the entry's; an empty string counts as given and is kept.
    slice.title = title.value_or(e.title);
    slice.symbol = e.symbol;
    // A Knob passed in replaces the entry's here but leaves the slice's id alone, so two slices of
    // one entry share an id.
    slice.kind = RingSlice::Kind::knob(knob.value_or(e.knob));
    return slice;
}

const RingKnob& KnobLibrary::seek() {
    static const RingKnob knob("seek", "s", 0, {0, 100}, 5, {0, 25, 50, 75}, std::nullopt, "Play/Pause");
    return knob;
}

RingKnob KnobLibrary::custom(std::string id, KeyChord decrease, KeyChord increase, std::optional<KeyChord> press,
                             std::optional<std::string> pressTitle, DetentSensitivity detents) {
    const KnobShortcuts shortcuts{decrease, increase, press};
    // Checked before id is moved into the Knob, and reported as a validation error, not as the
    // std::invalid_argument of the catalog lookups.
    if (id.empty() || !shortcuts.isValid()) throw RingValidationError(RingValidationError::Reason::invalidKnob);
    std::optional<std::string> title;
    // Without a press chord the given title is dropped, so the Knob does not name a press that
    // sends nothing.
    if (press) title = pressTitle.value_or("Press");
    return RingKnob(std::move(id), "steps", 0, kStepsRange, customStep(detents), {}, shortcuts, std::move(title));
}

double KnobLibrary::customStep(DetentSensitivity detents) {
    switch (detents) {
    case DetentSensitivity::fine: return 0.5;
    case DetentSensitivity::medium: return 1.0;
    case DetentSensitivity::coarse: return 2.0;
    }
    // Reached only by a value outside the three enumerators; it gets the medium step.
    return 1.0;
}

} // namespace orvane
