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

class KeyChordRecorderOnX : public QtDesktopTest {};

// The user clicks the recorder in a real window and types on the X server's keyboard: a key without Ctrl, Alt or
// Super is refused and recording goes on; Ctrl+Q, the window's own quit shortcut, is recorded through the key
// table as the stored Q with Control, shown as the chord, and the window stays.
TEST_F(KeyChordRecorderOnX, TypedChordsAreRecordedAndTheWindowsOwnShortcutIsNotActedOn) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Recorder"));
    auto* layout = new QVBoxLayout(&window);
    std::vector<std::optional<KeyChord>> stored;
    KeyChordRecorderModel::Host host;
    host.placeholder = "None";
    host.allowsClear = true;
    host.accept = &OrvaneSettings::isUsableHotkey;
    host.onChange = [&](const std::optional<KeyChord>& chord) { stored.push_back(chord); };
    auto* recorder = new KeyChordRecorder(std::move(host));
    layout->addWidget(recorder);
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
    QPushButton* button = recorder->recordButton();
    const QPoint centre = button->mapToGlobal(button->rect().center());
    user.moveTo(centre.x(), centre.y());
    user.click();
    ASSERT_TRUE(eventually([&] { return recorder->model().recording() && button->hasFocus(); }));
    EXPECT_EQ(button->text(), QString::fromUtf8("Type a shortcut\u2026"));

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

} // namespace
} // namespace orvane::testing
