/*
 * Exercises the clipboard, plain paste and clip history against a real X server, with this process
 * playing both the program that copies and the window that receives keys. The fixture builds one
 * set of window tracking, event ledger and hand-driven scheduler, which the tests combine with a
 * clipboard of their own. Content reaches the clipboard through Qt, key presses travel through the
 * X server, and results come back as events. Each wait therefore has to run Qt's event loop and
 * the scheduler together.
 */
#include "Platform/Linux/Qt/QtClipboard.hpp"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>

#include "Support/QtOnTestXServer.hpp"

#include "Core/Actions/RecentClips.hpp"
#include "Core/Actions/SystemKeyPoster.hpp"
#include "Core/Actions/Utility/UtilityActions.hpp"
#include "Platform/Linux/X11/X11EventTapService.hpp"
#include "Platform/Linux/X11/X11SyntheticInputPoster.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"
#include "Platform/Linux/X11/X11Workspace.hpp"

#include <X11/extensions/XTest.h>

#include <unistd.h>

namespace orvane::linux_platform {
namespace {

// The clipboard on a real X server with a window manager, read and written by this process's Qt, which also shows
// the test window that receives the posted paste.
class QtClipboardOnX : public orvane::testing::QtOnTestXServerTest {
protected:
    // The base class may skip the test, and a skip there returns only from its own SetUp, so it is
    // checked before the server is used. Window tracking gets a connection of its own, apart from
    // the one for key input. The line edit is created here rather than in its member initializer
    // because Qt allows no widget before the application object exists.
    void SetUp() override {
        QtOnTestXServerTest::SetUp();
        if (IsSkipped()) return;
        auto desktop = X11Connection::open(server_->display().c_str());
        input_ = X11Connection::open(server_->display().c_str());
        ASSERT_TRUE(desktop && input_);
        properties_ = std::make_shared<X11WindowProperties>(desktop);
        watch_ = std::make_shared<X11WindowWatch>(properties_, scheduler_);
        workspace_ = std::make_shared<X11Workspace>(properties_, watch_, scheduler_,
                                                    std::make_shared<DesktopEntries>(server_->display()));
        ledger_ = std::make_shared<X11SyntheticEventLedger>(clock_);
        clients_ = std::make_unique<orvane::testing::X11TestClients>(*server_);
        editorWindow_ = std::make_unique<QLineEdit>();
    }

    // Each look delivers Qt's events, then runs the tasks already due, then asks the condition.
    // Nothing here moves the clock, so a test waiting on a delayed task must advance the scheduler
    // itself. The condition runs once per look, so any side effect in it repeats.
    bool pumpUntil(const std::function<bool()>& condition) {
        return orvane::testing::eventually([&] {
            QCoreApplication::processEvents();
            scheduler_->runDue();
            return condition();
        });
    }
    QLineEdit& editor() { return *editorWindow_; }
    // Shows a focused line edit, the window the keys go to.
    void showEditor() {
        editor().show();
        editor().activateWindow();
        // Both are needed: the workspace learns of the active window from X, while Qt gives the
        // line edit its focus separately.
        ASSERT_TRUE(pumpUntil([&] {
            const auto front = workspace_->frontmostApp();
            return front && front->pid == ::getpid() && editor().hasFocus();
        }));
    }
    static void copyRich(const QString& html, const QString& text) {
        auto* data = new QMimeData;
        data->setHtml(html);
        data->setText(text);
        // The clipboard takes ownership of the data, so it is never deleted here.
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    }

    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    // Built from the clock, so it must stay declared after it.
    std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>(*clock_);
    std::shared_ptr<X11Connection> input_;
    std::shared_ptr<X11WindowProperties> properties_;
    std::shared_ptr<X11WindowWatch> watch_;
    std::shared_ptr<X11Workspace> workspace_;
    std::shared_ptr<X11SyntheticEventLedger> ledger_;
    std::unique_ptr<orvane::testing::X11TestClients> clients_;
    std::unique_ptr<QLineEdit> editorWindow_;
};

TEST_F(QtClipboardOnX, ReadsTypesAndTheSecretMarkAndWritesPlainTextOnly) {
    auto clipboard = std::make_shared<QtClipboard>();
    const auto before = clipboard->changeCount();
    auto* data = new QMimeData;
    data->setText("hunter2");
    data->setData("x-kde-passwordManagerHint", "secret");
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    ASSERT_TRUE(pumpUntil([&] { return clipboard->changeCount() > before; }));
    EXPECT_TRUE(clipboard->isMarkedSecret());
    EXPECT_EQ(clipboard->plainText(), "hunter2");
    const auto types = clipboard->types();
    EXPECT_NE(std::find(types.begin(), types.end(), "x-kde-passwordManagerHint"), types.end());
    EXPECT_FALSE(RecentClips::allowed(*clipboard, ""));

    // Writing replaces the whole content, so the secret mark goes along with the old text.
    EXPECT_TRUE(clipboard->writePlainText("plain"));
    EXPECT_FALSE(clipboard->isMarkedSecret());
    EXPECT_EQ(clipboard->types(), std::vector<std::string>{"text/plain"});
    EXPECT_EQ(clipboard->plainText(), "plain");
    EXPECT_EQ(clipboard->source(), "");
}

TEST_F(QtClipboardOnX, PlainPasteLandsInTheWindowInFront) {
    showEditor();
    auto clipboard = std::make_shared<QtClipboard>();
    auto poster = std::make_shared<X11SyntheticInputPoster>(input_, ledger_, scheduler_);
    auto keys = std::make_shared<SystemKeyPoster>(workspace_, SyntheticInput(poster));
    UtilityActions::Services services;
    services.scheduler = scheduler_;
    services.clipboard = clipboard;
    services.keys = keys;
    UtilityActions actions(services);
    copyRich("<b>Bold</b> words", "Bold words");

    // Kept for both halves of the test: first it names the window in front, later a destination
    // that no longer is.
    const auto app = workspace_->frontmostApp();
    EXPECT_EQ(actions.perform("plainPaste", app, OrvaneSettings{}), ActionOutcome::sent());
    EXPECT_TRUE(pumpUntil([&] { return editor().text() == "Bold words"; })) << editor().text().toStdString();
    // The text alone would not prove the point, since a line edit inserts plain text even from
    // rich content; the types show that the HTML was dropped.
    EXPECT_EQ(clipboard->types(), std::vector<std::string>{"text/plain"});

    // Another window in front: the rich content stays where it was.
    copyRich("<i>Kept</i>", "Kept");
    // A process of its own gives the window a pid different from the editor's.
    const Window other = clients_->open({clients_->spawnProcess(), "other", "Other"});
    ASSERT_TRUE(pumpUntil([&] {
        const auto front = workspace_->frontmostApp();
        return clients_->active() == other && front && front->pid != app->pid;
    }));
    EXPECT_EQ(actions.perform("plainPaste", app, OrvaneSettings{}), ActionOutcome::failed("Paste destination changed"));
    // The HTML survives only if the destination is checked before the clipboard is rewritten.
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasHtml());
}

TEST_F(QtClipboardOnX, KeepsWhatCtrlCCopied) {
    showEditor();
    auto clipboard = std::make_shared<QtClipboard>();
    auto taps = std::make_shared<X11EventTapService>(input_, scheduler_, ledger_, [] { return false; });
    RecentClips clips({clipboard, taps, workspace_, scheduler_, std::make_shared<SequentialUuidSource>()});
    clips.enable(true);
    editor().setText("copied words");
    editor().selectAll();

    // The user presses Ctrl+C: the line edit copies, and the chord is seen.
    const auto before = clipboard->changeCount();
    Display* user = clients_->display();
    // XTest takes key codes, which depend on the server's keyboard map, so they are looked up from
    // the symbols.
    const KeyCode ctrl = XKeysymToKeycode(user, XK_Control_L);
    const KeyCode c = XKeysymToKeycode(user, XK_c);
    XTestFakeKeyEvent(user, ctrl, True, CurrentTime);
    XTestFakeKeyEvent(user, c, True, CurrentTime);
    XTestFakeKeyEvent(user, c, False, CurrentTime);
    XTestFakeKeyEvent(user, ctrl, False, CurrentTime);
    // Xlib buffers requests; this sends them and waits until the server has processed them.
    XSync(user, False);
    ASSERT_TRUE(pumpUntil([&] { return clipboard->changeCount() > before; }));
    EXPECT_TRUE(pumpUntil([&] {
        // The capture may be scheduled only after some looks, so every look advances by the full
        // delay instead of once beforehand.
        scheduler_->advance(RecentClips::captureDelay);
        return !clips.items().empty();
    }));
    // However many delays have passed by now, one copy must leave one clip.
    ASSERT_EQ(clips.items().size(), 1u);
    EXPECT_EQ(clips.items().front().text, "copied words");
}

} // namespace
} // namespace orvane::linux_platform
