// Qt and the test framework before the X headers: X11 defines names (None, Bool, Status) that they use.
#include "Core/Store/OrvaneSettings.hpp"
#include "UI/Settings/Kit/KeyChordRecorder.hpp"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "UI/Panels/QtDesktopTest.hpp"
#include "UI/Panels/XTestUser.hpp"

namespace orvane::testing {
namespace {

class KeyChordRecorderOnX : public QtDesktopTest {
protected:
    // A recorder for the toggle hot key in `window`, which keeps what it hands over in `stored`.
    KeyChordRecorder* addRecorder(QWidget& window) {
        auto* layout = new QVBoxLayout(&window);
        KeyChordRecorderModel::Host host;
        host.placeholder = "None";
        host.allowsClear = true;
        host.accept = &OrvaneSettings::isUsableHotkey;
        host.onChange = [this](const std::optional<KeyChord>& chord) { stored.push_back(chord); };
        auto* recorder = new KeyChordRecorder(std::move(host));
        layout->addWidget(recorder);
        return recorder;
    }
    // The user clicks the recorder, which then records.
    void startRecording(XTestUser& user, KeyChordRecorder& recorder) {
        QPushButton* button = recorder.recordButton();
        const QPoint centre = button->mapToGlobal(button->rect().center());
        user.moveTo(centre.x(), centre.y());
        user.click();
        ASSERT_TRUE(eventually([&] { return recorder.model().recording() && button->hasFocus(); }));
    }

    std::vector<std::optional<KeyChord>> stored;
};

// The user clicks the recorder in a real window and types on the X server's keyboard: a key without Ctrl, Alt or
// Super is refused and recording goes on; Ctrl+Q, the window's own quit shortcut, is recorded through the key
// table as the stored Q with Control, shown as the chord, and the window stays.
TEST_F(KeyChordRecorderOnX, TypedChordsAreRecordedAndTheWindowsOwnShortcutIsNotActedOn) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Recorder"));
    KeyChordRecorder* recorder = addRecorder(window);
    int quits = 0;
    auto* quit = new QAction(&window);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    window.addAction(quit);
    QObject::connect(quit, &QAction::triggered, &window, [&] {
        ++quits;
        window.close();
    });
    window.resize(360, 120);
    window.show();
    ASSERT_TRUE(eventually([&] { return window.isActiveWindow(); }));

    XTestUser user(*clients_);
    startRecording(user, *recorder);
    QPushButton* button = recorder->recordButton();
    EXPECT_EQ(button->text(), QString::fromUtf8("Type a shortcut\u2026"));

    // A modifier going down starts a chord: nothing is refused for it.
    Display* display = clients_->display();
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    XTestFakeKeyEvent(display, control, True, CurrentTime);
    XSync(display, False);
    EXPECT_FALSE(eventually([&] { return recorder->model().rejected().has_value(); }, std::chrono::milliseconds(500)))
        << "refused: " << recorder->model().rejected().value_or("");
    XTestFakeKeyEvent(display, control, False, CurrentTime);
    XSync(display, False);

    user.key(XK_k);
    ASSERT_TRUE(eventually([&] { return recorder->model().rejected().has_value(); }));
    EXPECT_EQ(*recorder->model().rejected(), KeyChordRecorderModel::kAddModifier);
    EXPECT_TRUE(recorder->model().recording());
    EXPECT_TRUE(stored.empty());

    user.chord({XK_Control_L}, XK_q);
    ASSERT_TRUE(eventually([&] { return !stored.empty(); }));
    const KeyChord ctrlQ{12, KeyChord::Modifiers::control};
    EXPECT_EQ(stored, std::vector<std::optional<KeyChord>>{ctrlQ});
    EXPECT_FALSE(recorder->model().recording());
    EXPECT_FALSE(recorder->model().rejected().has_value());
    recorder->setChord(ctrlQ);
    EXPECT_EQ(button->text().toStdString(), ctrlQ.displayText(nullptr));

    // Once recording has ended, Ctrl+Q is the window's again: that is what made the first one count.
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(window.isVisible());
    user.chord({XK_Control_L}, XK_q);
    EXPECT_TRUE(eventually([&] { return quits == 1; }));
    EXPECT_EQ(stored.size(), 1U);
}

// A chord another program grabs (as the program's own toggle hot key is, through a connection of its own) is
// recorded like any other while the recorder records, and is that program's again once recording ends.
TEST_F(KeyChordRecorderOnX, AChordGrabbedElsewhereIsRecordedWhileRecording) {
    Display* display = clients_->display();
    const Window root = DefaultRootWindow(display);
    const KeyCode k = XKeysymToKeycode(display, XK_k);
    for (const unsigned locks : {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)})
        XGrabKey(display, k, ControlMask | Mod1Mask | locks, root, False, GrabModeAsync, GrabModeAsync);
    XSelectInput(display, root, KeyPressMask);
    XSync(display, False);
    const auto grabbedPresses = [&] {
        int presses = 0;
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            presses += event.type == KeyPress && event.xkey.keycode == k;
        }
        return presses;
    };

    QWidget window;
    KeyChordRecorder* recorder = addRecorder(window);
    window.resize(360, 120);
    window.show();
    ASSERT_TRUE(eventually([&] { return window.isActiveWindow(); }));

    XTestUser user(*clients_);
    startRecording(user, *recorder);
    user.chord({XK_Control_L, XK_Alt_L}, XK_k);
    ASSERT_TRUE(eventually([&] { return !stored.empty(); }));
    const KeyChord ctrlAltK{40, KeyChord::Modifiers{KeyChord::Modifiers::control.rawValue |
                                                    KeyChord::Modifiers::option.rawValue}};
    EXPECT_EQ(stored, std::vector<std::optional<KeyChord>>{ctrlAltK});
    EXPECT_EQ(grabbedPresses(), 0) << "the grab saw the chord being recorded";
    EXPECT_TRUE(eventually([&] { return user.canGrabInput(); })) << "the recorder lets go of the keyboard";

    user.chord({XK_Control_L, XK_Alt_L}, XK_k);
    EXPECT_TRUE(eventually([&] { return grabbedPresses() == 1; })) << "the grab has the chord back";
    EXPECT_EQ(stored.size(), 1U);
}

} // namespace
} // namespace orvane::testing
