/*
 * Checks the button that records a keyboard shortcut. A click starts recording, and each key then
 * is taken, refused with a reason, or ends the recording. The host supplies the rule for
 * acceptable chords and receives the changes; it hands the current chord back through setChord.
 * The tests play that host and compare the list of reported changes with the model's label and
 * state.
 */
#include "UI/Settings/Model/KeyChordRecorderModel.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

using Mods = KeyChord::Modifiers;
constexpr std::uint16_t kK = 40, kQ = 12, kF5 = 96, kShiftKey = 56;
const Mods kNone{0};
const Mods kCommand = Mods::command;
const Mods kShift = Mods::shift;
const Mods kCommandOption = Mods::command | Mods::option;

// The Triggers pane's rule: one of Command, Option or Control.
bool needsModifier(const KeyChord& chord) {
    // Shift is left out on purpose, so Shift with a key still counts as lacking a modifier.
    return chord.modifiers.contains(Mods::command) || chord.modifiers.contains(Mods::option) ||
           chord.modifiers.contains(Mods::control);
}

struct Recorded {
    explicit Recorded(bool allowsClear) {
        // The change callback captures this object's address, so a Recorded must stay where it was
        // built.
        model = std::make_unique<KeyChordRecorderModel>(KeyChordRecorderModel::Host{
            "None", allowsClear, needsModifier, [this](const std::optional<KeyChord>& chord) { changes.push_back(chord); },
            nullptr});
        // F5 alone would fail the host's rule, yet it is accepted: setChord shows what the host
        // already has, without checking it or reporting a change.
        model->setChord(KeyChord{kF5, kNone});
    }
    std::unique_ptr<KeyChordRecorderModel> model;
    std::vector<std::optional<KeyChord>> changes;
};

struct KeyCase {
    const char* name;
    bool allowsClear;
    std::uint16_t key;
    Mods modifiers;
    bool stillRecording;
    std::optional<std::string> rejected;
    // An empty list means the host heard nothing; a list holding one nullopt means it was told to
    // clear the shortcut.
    std::vector<std::optional<KeyChord>> changes;
};

TEST(KeyChordRecorderModelTests, EachKeyWhileRecordingIsTakenRefusedOrEndsRecording) {
    const std::vector<KeyCase> cases{
        {"a key alone fails the host's rule", true, kK, kNone, true, KeyChordRecorderModel::kAddModifier, {}},
        {"a chord the host takes", true, kK, kCommandOption, false, std::nullopt, {KeyChord{kK, kCommandOption}}},
        {"the window's own quit chord is recorded, not acted on", false, kQ, kCommand, false, std::nullopt,
         {KeyChord{kQ, kCommand}}},
        {"a modifier key is no shortcut", true, kShiftKey, kShift, true, KeyChordRecorderModel::kNotAShortcut, {}},
        {"a key past the table is no shortcut", true, 200, kCommand, true, KeyChordRecorderModel::kNotAShortcut, {}},
        {"Escape only stops", true, KeyChordRecorderModel::kEscape, kCommand, false, std::nullopt, {}},
        {"Delete clears when allowed", true, KeyChordRecorderModel::kDelete, kNone, false, std::nullopt,
         {std::nullopt}},
        {"Delete with Shift is a candidate", true, KeyChordRecorderModel::kDelete, kShift, true,
         KeyChordRecorderModel::kAddModifier, {}},
        {"Delete without clearing is a candidate", false, KeyChordRecorderModel::kDelete, kCommand, false,
         std::nullopt, {KeyChord{KeyChordRecorderModel::kDelete, kCommand}}},
        {"flags beyond the four are dropped", false, kK, Mods{kCommand.rawValue | 0x100}, false, std::nullopt,
         {KeyChord{kK, kCommand}}},
    };
    // Delete clears only when pressed bare and when clearing is allowed; otherwise it goes through
    // the host's rule like another key. Extra flag bits are removed before the chord is reported,
    // so Command with 0x100 arrives as Command alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorded r(c.allowsClear);
        r.model->click();
        // True means the key was used up. That holds for refused keys too, so they do not also act
        // on the window while recording.
        EXPECT_TRUE(r.model->keyDown(c.key, c.modifiers));
        EXPECT_EQ(r.model->recording(), c.stillRecording);
        EXPECT_EQ(r.model->rejected(), c.rejected);
        EXPECT_EQ(r.changes, c.changes);
    }
}

TEST(KeyChordRecorderModelTests, ARefusalStaysUntilTheButtonOrATakenChordAndTheLabelFollows) {
    Recorded r(true);
    EXPECT_EQ(r.model->label(), "F5");
    EXPECT_TRUE(r.model->showsChord());
    EXPECT_TRUE(r.model->showsClear());
    EXPECT_FALSE(r.model->keyDown(kK, kCommand)) << "not recording: the key takes its ordinary path";

    r.model->click();
    EXPECT_EQ(r.model->label(), "Type a shortcut\u2026");
    EXPECT_FALSE(r.model->showsChord());
    EXPECT_FALSE(r.model->showsClear());
    r.model->keyDown(kK, kNone);
    r.model->keyDown(KeyChordRecorderModel::kEscape, kNone);
    EXPECT_EQ(r.model->rejected(), std::string("Add Ctrl or Alt")) << "Escape leaves the sentence";
    r.model->click();
    EXPECT_EQ(r.model->rejected(), std::nullopt);
    r.model->keyDown(kK, kNone);
    // Losing focus ends recording as Escape does, with nothing reported to the host.
    r.model->focusLost();
    EXPECT_FALSE(r.model->recording());
    EXPECT_TRUE(r.changes.empty());

    // Works outside recording and reports nullopt. The test then answers as the host would, by
    // setting the empty chord.
    r.model->clear();
    EXPECT_EQ(r.changes, (std::vector<std::optional<KeyChord>>{std::nullopt}));
    r.model->setChord(std::nullopt);
    EXPECT_EQ(r.model->label(), "None");
    EXPECT_EQ(r.model->accessibilityValue(), "None");
    EXPECT_FALSE(r.model->showsClear());
    // The label puts Ctrl before Alt whatever order the modifiers are combined in.
    r.model->setChord(KeyChord{49, Mods::option | Mods::control});
    EXPECT_EQ(r.model->label(), "Ctrl+Alt+Space");
}

} // namespace
} // namespace orvane
