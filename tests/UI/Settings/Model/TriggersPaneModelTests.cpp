/*
 * Checks the rules behind the triggers settings: what each control offers, which setting it writes
 * and what its row says. A table pairs controls with their expected labels and a function that
 * reads the setting directly, and one test runs every option of the table through choose and
 * selected. Settings are passed in and a changed copy comes back, so each step can be compared
 * with the defaults. The remaining tests cover status texts, hotkey acceptance and the rows and
 * shading that depend on other settings.
 */
#include "UI/Settings/Model/TriggersPaneModel.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orvane {
namespace {

using Control = TriggersPaneModel::Control;
using Kind = TriggersPaneModel::Kind;

// Each control, the labels it offers, and the one field its options write (read back as option indexes).
struct TriggersControlCase {
    Control control;
    Kind kind;
    // In option order, so a label's position is its option index; empty for toggles.
    std::vector<std::string> labels;
    // Reads the setting without going through the model, which makes it an independent check on
    // selected.
    std::function<int(const OrvaneSettings&)> field;
};

// Compares exactly, so only a dwell stored as one of these three values gets an index. Anything
// else gives -1, which can never equal an option and so fails the round trip.
int dwellIndex(double dwell) {
    if (dwell == 0.12) return 0;
    if (dwell == 0.18) return 1;
    if (dwell == 0.30) return 2;
    return -1;
}

// Built on the first call and shared afterwards. The casts take an enum's numeric value as its
// option index, so each enum must count from 0 in the order of its labels; reordering either one
// alone breaks the match.
const std::vector<TriggersControlCase>& triggersControlCases() {
    static const std::vector<TriggersControlCase> cases{
        {Control::triggerKey, Kind::menu,
         {"Right Ctrl", "Right Super", "Right Alt", "Ctrl+Alt", "Ctrl+Super", "Alt"},
         [](const OrvaneSettings& s) { return static_cast<int>(s.triggerModifier); }},
        {Control::modifierSpin, Kind::toggle, {}, [](const OrvaneSettings& s) { return int(s.modifierSpinEnabled); }},
        {Control::modifierScroll, Kind::toggle, {},
         [](const OrvaneSettings& s) { return int(s.modifierScrollEnabled); }},
        {Control::cornerThumb, Kind::toggle, {},
         [](const OrvaneSettings& s) { return int(s.cornerThumbSpinEnabled); }},
        {Control::thumbCorner, Kind::menu,
         {"Left Corners (Top or Bottom)", "Bottom-Left Corner", "Top-Left Corner", "Right Corners (Left-Handed)"},
         [](const OrvaneSettings& s) { return static_cast<int>(s.cornerZone); }},
        {Control::mouseButton, Kind::menu, {"Off", "Middle", "Back (side)", "Forward (side)"},
         [](const OrvaneSettings& s) { return static_cast<int>(s.ringMouseButton); }},
        {Control::deadZone, Kind::picker, {"8 pt", "16 pt", "24 pt", "32 pt"},
         [](const OrvaneSettings& s) { return static_cast<int>(s.deadZone); }},
        {Control::firesOnClick, Kind::picker, {"Let go", "Click"},
         [](const OrvaneSettings& s) { return int(s.firesOnClick); }},
        {Control::knobDwell, Kind::picker, {"120 ms", "180 ms", "300 ms"},
         [](const OrvaneSettings& s) { return dwellIndex(s.knobDwell); }},
        {Control::numberKeys, Kind::toggle, {}, [](const OrvaneSettings& s) { return int(s.numberKeys); }},
        {Control::crownSound, Kind::menu,
         {"Watch Crown", "Studio Encoder", "Camera Aperture", "Wooden Ratchet", "Soft Bubble",
          "Silent (Haptics Only)"},
         [](const OrvaneSettings& s) { return static_cast<int>(s.crownSound); }},
        {Control::haptics, Kind::picker, {"Light", "Medium", "Crisp", "Off"},
         [](const OrvaneSettings& s) { return static_cast<int>(s.hapticStrength); }},
        {Control::detents, Kind::menu, {"Fine (10°)", "Medium (15°)", "Coarse (24°)"},
         [](const OrvaneSettings& s) { return static_cast<int>(s.sensitivity); }},
        {Control::focusSounds, Kind::toggle, {}, [](const OrvaneSettings& s) { return int(s.focusSounds); }},
        {Control::fireSounds, Kind::toggle, {}, [](const OrvaneSettings& s) { return int(s.fireSounds); }},
    };
    return cases;
}

// Every option of every control writes its own field and nothing else, and reads back as chosen.
TEST(TriggersPaneModel, EachControlWritesOnlyItsOwnFieldAndReadsItBack) {
    for (const auto& c : triggersControlCases()) {
        const auto& choice = TriggersPaneModel::choice(c.control);
        const std::string name = choice.title;
        EXPECT_EQ(choice.kind, c.kind) << name;
        EXPECT_EQ(choice.options, c.labels) << name;
        // A toggle has no labels but still two options, 0 for off and 1 for on.
        const int count = c.kind == Kind::toggle ? 2 : static_cast<int>(c.labels.size());
        for (int option = 0; option < count; ++option) {
            const OrvaneSettings before;
            const OrvaneSettings written = choice.choose(before, option);
            // The written setting is read both directly and through the model: if choose and
            // selected shared the same wrong mapping, the second check alone would pass.
            EXPECT_EQ(c.field(written), option) << name << " option " << option;
            EXPECT_EQ(choice.selected(written), option) << name << " option " << option;
            // Put the field back as it was: nothing else may differ.
            OrvaneSettings restored = choice.choose(written, c.field(before));
            // This relies on each default being one of the offered options, since field(before) is
            // used as the option to choose. A default dwell of 0.2, for instance, would yield -1
            // and could not be put back this way.
            EXPECT_EQ(restored, before) << name << " option " << option;
        }
        // An option past a list changes nothing.
        if (c.kind != Kind::toggle) {
            // For four labels this asks for option 7, well outside 0 to 3, and expects the
            // defaults back unchanged.
            EXPECT_EQ(choice.choose(OrvaneSettings{}, count + 3), OrvaneSettings{}) << name;
        }
    }
}

TEST(TriggersPaneModel, RowsCarryTheirStatusesAndTheLastRowOfACardNoDivider) {
    EXPECT_EQ(TriggersPaneModel::choice(Control::cornerThumb).status,
              "One-handed: rest a thumb in a corner and spin");
    EXPECT_EQ(TriggersPaneModel::choice(Control::mouseButton).status,
              "Hold to open at the pointer; a quick tap keeps it open until you click");
    // Number keys and fire sounds each close a card, while detents has a row below it and keeps
    // its line.
    EXPECT_FALSE(TriggersPaneModel::choice(Control::numberKeys).divider);
    EXPECT_FALSE(TriggersPaneModel::choice(Control::fireSounds).divider);
    EXPECT_TRUE(TriggersPaneModel::choice(Control::detents).divider);
    EXPECT_EQ(TriggersPaneModel::choice(Control::numberKeys).title, "Number keys 1\u20138 pick directions");
}

// The trigger key's row says which key opens the Ring held alone, and what the chosen key needs.
TEST(TriggersPaneModel, TheTriggerKeyRowSaysWhichKeyOpensTheRingHeldAlone) {
    using Gesture = RingOpening::Gesture;
    // Each gesture leads to a different sentence: hold, wheel and none. The enumerators are not
    // named like the keys shown to the user: fn reads as Right Ctrl, rightOption as Right Alt and
    // controlCommand as Ctrl+Super.
    const struct {
        RingOpening opening;
        const char* status;
    } cases[] = {
        {{TriggerModifier::fn, Gesture::hold, false},
         "Held alone, Right Ctrl opens the Ring; shortcuts typed with it still reach the app"},
        {{TriggerModifier::rightOption, Gesture::wheel, true},
         "Hold Right Alt and turn the wheel to open the Ring;"
         " held alone it opens nothing (Right Ctrl does, once chosen)"},
        {{TriggerModifier::controlCommand, Gesture::none, false},
         "Ctrl+Super opens the Ring only with the wheel, now off;"
         " held alone it opens nothing (Right Ctrl does, once chosen)"},
    };
    for (const auto& c : cases) EXPECT_EQ(TriggersPaneModel::triggerKeyStatus(c.opening), c.status);
}

// A dwell the setter did not snap (an old file's value) marks no option.
TEST(TriggersPaneModel, AnUnsnappedDwellSelectsNoOption) {
    OrvaneSettings settings;
    // Assigned directly to bypass choose. It lies close to the 0.18 option, but the model must not
    // round to the nearest one.
    settings.knobDwell = 0.2;
    EXPECT_EQ(TriggersPaneModel::choice(Control::knobDwell).selected(settings), -1);
}

TEST(TriggersPaneModel, TheHotKeyNeedsCommandOptionOrControlAndTheRowSaysWhenTheDesktopRefusedIt) {
    using M = KeyChord::Modifiers;
    struct Case {
        const char* what;
        KeyChord chord;
        bool accepted;
    };
    // The first number of a chord is its key code, and 0 is a real key here (A), not a missing
    // one. Shift does not count as a sufficient modifier by itself, but it may accompany one that
    // does.
    const Case cases[] = {
        {"Shift+A", {0, M::shift}, false},
        {"A alone", {0, M{0}}, false},
        {"Ctrl+Shift+K", {40, M{M::control.rawValue | M::shift.rawValue}}, true},
        {"Super+Space", {49, M::command}, true},
        {"Alt+F5", {96, M::option}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(TriggersPaneModel::acceptsHotkey(c.chord), c.accepted) << c.what;

    EXPECT_EQ(TriggersPaneModel::hotkeyStatus(true),
              "Your computer wouldn't take that hotkey; another app or the system uses it");
    EXPECT_EQ(TriggersPaneModel::hotkeyStatus(false),
              "Opens the Ring and keeps it open; press again to commit, Esc to cancel");

    const KeyChord chord{40, M::control};
    OrvaneSettings settings = TriggersPaneModel::withHotkey(OrvaneSettings{}, chord);
    EXPECT_EQ(settings.hotkey, chord);
    // Equality with the defaults shows two things at once: the default has no hotkey, and setting
    // one changed no other field.
    EXPECT_EQ(TriggersPaneModel::withHotkey(settings, std::nullopt), OrvaneSettings{});
}

TEST(TriggersPaneModel, TheThumbCornerRowAndTheShadedCornerFollowCornerThumb) {
    OrvaneSettings settings;
    // The corner is stored while corner thumb is off. It must stay hidden from both the row and
    // the diagram, while the edge rims depend on their own switch.
    settings.cornerZone = CornerThumbZone::eitherRight;
    settings.cornerThumbSpinEnabled = false;
    settings.edgeSliders.enabled = true;
    EXPECT_FALSE(TriggersPaneModel::showsThumbCorner(settings));
    EXPECT_EQ(TriggersPaneModel::diagramZone(settings), std::nullopt);
    EXPECT_TRUE(TriggersPaneModel::diagramEdges(settings));
    settings.cornerThumbSpinEnabled = true;
    EXPECT_TRUE(TriggersPaneModel::showsThumbCorner(settings));
    // Switching corner thumb on reveals the corner chosen earlier, so the off state hides the
    // choice without losing it.
    EXPECT_EQ(TriggersPaneModel::diagramZone(settings), CornerThumbZone::eitherRight);
}

} // namespace
} // namespace orvane
