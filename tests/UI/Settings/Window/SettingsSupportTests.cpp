/*
 * Feeds synthetic key events to a text field and a shortcut recorder, then compares what their
 * callbacks were handed with what the widgets and their models show. Each test logs the callback's
 * calls in a local vector declared before the widget, so the log outlives the widget that writes
 * to it. A recorder takes a chord only after a click on its button has started the recording, so
 * each recorder test clicks first and sends the key afterwards. The application object has to
 * exist before any widget, hence the call at the top of each test.
 */
#include "Support/WidgetTestApp.hpp"
#include "UI/Settings/Kit/DraftField.hpp"
#include "UI/Settings/Kit/KeyChordRecorder.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace orvane {
namespace {

// Sends a single key press with no release. sendEvent delivers it directly, so the widget's
// handler has finished when this returns and the caller can assert at once. The native code
// travels as the event's scan code; the native virtual key and native modifiers stay 0.
void type(QWidget& target, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
          quint32 nativeKeyCode = 0) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, nativeKeyCode, 0, 0, text);
    QCoreApplication::sendEvent(&target, &press);
}

TEST(DraftField, TypingOffersEachDraftAndShowsTheRefusalUnderTheField) {
    ensureWidgetApp();
    std::vector<std::string> offered;
    // Every draft is refused, so one typed letter is enough to bring up the problem.
    DraftField field("Name", "Work", std::nullopt, [&](const std::string& draft) -> std::optional<std::string> {
        offered.push_back(draft);
        return "Too long";
    });
    EXPECT_EQ(field.field()->text(), "Work");
    EXPECT_EQ(field.field()->accessibleName(), "Name");
    field.field()->setFocus();
    // Puts the cursor after "Work" with nothing selected, so that the typed "s" is appended and
    // gives "Works".
    field.field()->end(false);
    type(*field.field(), Qt::Key_S, "s");
    EXPECT_EQ(offered, std::vector<std::string>{"Works"});
    EXPECT_TRUE(field.model().problem());
    // Takes the refusal's label to be the last one among the field's children. isHidden is asked
    // rather than isVisible because the field is never shown, and isVisible would be false either
    // way.
    EXPECT_FALSE(field.findChildren<QLabel*>().back()->isHidden());

    // The stored value changes elsewhere: it replaces the draft and the sentence goes.
    field.setValue("Home");
    EXPECT_EQ(field.field()->text(), "Home");
    EXPECT_TRUE(field.findChildren<QLabel*>().back()->isHidden());
    // Still the one draft from typing: setValue does not offer its value to the callback.
    EXPECT_EQ(offered.size(), 1U);
}

TEST(KeyChordRecorder, RecordsTheWindowsOwnShortcutsThroughTheKeyTable) {
    ensureWidgetApp();
    std::vector<std::optional<KeyChord>> changes;
    // This host accepts a chord only if it has at least one modifier.
    KeyChordRecorderModel::Host host{"None", true, [](const KeyChord& chord) { return chord.modifiers.rawValue != 0; },
                                     [&](const std::optional<KeyChord>& chord) { changes.push_back(chord); }, nullptr};
    // X key code 24 is the stored Q (12).
    KeyChordRecorder recorder(host);
    EXPECT_EQ(recorder.recordButton()->text(), "None");
    recorder.recordButton()->click();
    EXPECT_EQ(recorder.recordButton()->text(), QString::fromUtf8("Type a shortcut\u2026"));

    // Ctrl+Q would quit elsewhere; here it is taken as a chord.
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier, 24, 0, 0, "q");
    // Qt asks the focused widget with this event before it matches shortcuts; accepting it makes
    // the keys arrive as an ordinary key press.
    QCoreApplication::sendEvent(recorder.recordButton(), &shortcut);
    EXPECT_TRUE(shortcut.isAccepted());
    type(*recorder.recordButton(), Qt::Key_Q, "q", Qt::ControlModifier, 24);
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_EQ(changes[0], (KeyChord{12, KeyChord::Modifiers::control}));
    EXPECT_FALSE(recorder.model().recording());
    recorder.setChord(changes[0]);
    const QString shown = QString::fromStdString(changes[0]->displayText(nullptr));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Ctrl+")));
    EXPECT_EQ(recorder.recordButton()->text(), shown);
    EXPECT_EQ(recorder.recordButton()->accessibleDescription(), shown);
}

// Each key press reaches the model as the X server reports it: its X key code through the program's key table,
// its modifiers as the chord's bits.
TEST(KeyChordRecorder, TurnsXKeyCodesIntoStoredChords) {
    ensureWidgetApp();
    std::vector<std::optional<KeyChord>> changes;
    KeyChordRecorderModel::Host host{"None", true, [](const KeyChord& chord) { return chord.modifiers.rawValue != 0; },
                                     [&](const std::optional<KeyChord>& chord) { changes.push_back(chord); }, nullptr};
    const KeyChord::Modifiers commandShift{KeyChord::Modifiers::command.rawValue |
                                           KeyChord::Modifiers::shift.rawValue};
    struct Case {
        const char* what;
        quint32 xKeyCode;
        Qt::KeyboardModifiers held;
        // The inner optional empty: the host was called with no chord, which clears the shortcut.
        std::optional<std::optional<KeyChord>> stored; // none: nothing handed to the host
        bool stillRecording;
        const char* refusal;
    };
    // A bare std::nullopt leaves the outer optional empty, while std::optional<KeyChord>{} fills
    // it with an empty inner one. That keeps "Escape stops", with no call at all, apart from
    // "Backspace clears", with one call carrying no chord.
    const Case cases[] = {
        {"Super+Shift+A", 38, Qt::MetaModifier | Qt::ShiftModifier, std::optional<KeyChord>{KeyChord{0, commandShift}},
         false, nullptr},
        {"Alt+Space", 65, Qt::AltModifier, std::optional<KeyChord>{KeyChord{49, KeyChord::Modifiers::option}}, false,
         nullptr},
        {"Q alone, which the host refuses", 24, Qt::NoModifier, std::nullopt, true,
         KeyChordRecorderModel::kAddModifier},
        // A modifier going down starts the chord being typed: it is no candidate, and nothing is refused.
        {"Left Shift alone", 50, Qt::ShiftModifier, std::nullopt, true, nullptr},
        {"Right Ctrl, the Fn key", 105, Qt::ControlModifier, std::nullopt, true, nullptr},
        {"a code past the table", 300, Qt::NoModifier, std::nullopt, true, KeyChordRecorderModel::kNotAShortcut},
        {"Escape stops", 9, Qt::NoModifier, std::nullopt, false, nullptr},
        {"Backspace clears", 22, Qt::NoModifier, std::optional<KeyChord>{}, false, nullptr},
    };
    for (const Case& c : cases) {
        changes.clear();
        KeyChordRecorder recorder(host);
        recorder.recordButton()->click();
        // The Qt key is unknown and the text empty, so only the native code can tell the recorder
        // which key it was.
        type(*recorder.recordButton(), Qt::Key_unknown, QString(), c.held, c.xKeyCode);
        if (c.stored) {
            EXPECT_EQ(changes, std::vector<std::optional<KeyChord>>{*c.stored}) << c.what;
        } else {
            EXPECT_TRUE(changes.empty()) << c.what;
        }
        EXPECT_EQ(recorder.model().recording(), c.stillRecording) << c.what;
        EXPECT_EQ(recorder.model().rejected(), c.refusal ? std::optional<std::string>(c.refusal) : std::nullopt)
            << c.what;
    }
}

} // namespace
} // namespace orvane
