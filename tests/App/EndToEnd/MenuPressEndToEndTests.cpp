// A Menu Action of the real program pressed in an app that answers its menu reader, then answers nothing for a while,
// then answers again.
#include "HotKeyRing.hpp"
#include "ProgramOnTheDesktop.hpp"

#include "Core/Ring/RingAction.hpp"
#include "Platform/Linux/Accessibility/StandInAccessibilityBus.hpp"
#include "Platform/Linux/Accessibility/StandInMenuApp.hpp"
#include "Support/BusMembers.hpp"
#include "Support/FileBytes.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/ProgramWindows.hpp"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvane {
namespace {

using testing::eventually;
using testing::ProgramWindows;
using testing::readFile;

class MenuPressEndToEnd : public testing::ProgramOnTheDesktop {
protected:
    std::vector<Window> windows() const { return ProgramWindows::shown(dpy(), program_->pid()); }
    std::size_t failures() const {
        const std::string output = readFile(log());
        const std::string line = "Orvane: action failed: Menu command no longer available";
        std::size_t count = 0;
        for (auto at = output.find(line); at != std::string::npos; at = output.find(line, at + 1)) ++count;
        return count;
    }
    // Runs the Menu slot and waits until the press reached the app or was said to have failed: false when neither
    // came, the press lost without a word.
    ::testing::AssertionResult press(testing::StandInMenuApp& app, bool& reached) {
        const std::size_t pressedBefore = app.presses().size(), failedBefore = failures();
        if (auto ran = testing::runSixthSlot(dpy(), [&] { return windows(); }); !ran) return ran;
        const bool told = eventually([&] { return app.presses().size() > pressedBefore || failures() > failedBefore; });
        reached = app.presses().size() > pressedBefore;
        if (!told) return ::testing::AssertionFailure() << "the press neither reached the app nor said it failed";
        return ::testing::AssertionSuccess();
    }

    // The program with the Menu slot pressing Edit > Done in the stand-in app, its own windows closed and a window of
    // the stand-in app in front; `instead` replaces what the desktop gives it.
    ::testing::AssertionResult startBeforeTheApp(const std::map<std::string, std::string>& instead = {}) {
        const auto pressesDone = SliceContent::action(RingAction::menu(kApp, {"Edit", "Done"}));
        testing::writeHotKeyRing(
            data(), SliceDefinition{"menuDone", "Done", "filemenu.and.selection", std::nullopt, pressesDone});
        program_ = start({}, instead);
        if (!eventually([&] { return !windows().empty() || !program_->isRunning(); }) || !program_->isRunning())
            return ::testing::AssertionFailure() << "the program never showed a window\n" << readFile(log());
        for (const Window window : windows()) clients_->askWindowManager(window, "_NET_CLOSE_WINDOW");
        if (!eventually([&] { return windows().empty(); }))
            return ::testing::AssertionFailure() << "the program's windows stayed\n" << readFile(log());
        const Window front = clients_->open({::getpid(), "standin", "StandIn", 40, 40, 300, 200, false});
        clients_->askWindowManager(front, "_NET_ACTIVE_WINDOW");
        if (!eventually([&] { return clients_->active() == front && ProgramWindows::focus(dpy()) == front; }))
            return ::testing::AssertionFailure() << "the stand-in app never came to the front";
        return ::testing::AssertionSuccess();
    }

    // The stand-in app is a thread of this process: its window names this process, and its class names the app.
    static constexpr const char* kApp = "desktop.standin";
    std::unique_ptr<testing::ChildProgram> program_;
};

// An app answers the program's menu reader, then answers nothing for one press (the press says so), then answers
// again: each press after that reaches it, none is lost on the way.
TEST_F(MenuPressEndToEnd, AfterAnAppThatAnsweredNothingEveryPressReachesItAgain) {
    ASSERT_TRUE(startBeforeTheApp());
    testing::StandInMenuApp standIn(desktop_.accessibilityAddress());
    ASSERT_TRUE(standIn.started()) << "the stand-in app did not join the accessibility bus";

    bool reached = false;
    ASSERT_TRUE(press(standIn, reached)) << readFile(log());
    ASSERT_TRUE(reached) << "the first press failed\n" << readFile(log());

    standIn.answerNothing(true);
    ASSERT_TRUE(press(standIn, reached)) << readFile(log());
    EXPECT_FALSE(reached);
    standIn.answerNothing(false);

    constexpr int kPressesAfter = 8;
    int reachedAfter = 0;
    for (int i = 0; i < kPressesAfter; ++i) {
        ASSERT_TRUE(press(standIn, reached)) << "press " << i << " after the silence\n" << readFile(log());
        reachedAfter += reached ? 1 : 0;
    }
    EXPECT_EQ(reachedAfter, kPressesAfter) << readFile(log());
    program_->signal(SIGTERM);
    EXPECT_EQ(program_->waitForExit(testing::kPatience), 0) << readFile(log());
}

// The program looks for the accessibility bus through a launcher that owns its name and answers nothing: its watch asks
// again and again, each time until the question's limit. A Menu press made while the watch's question is still
// waiting (the launcher holds it, and the connection that asked it is still there) goes through meanwhile, as beside
// a launcher that answers: the watch's question holds up none of the menu reader's.
TEST_F(MenuPressEndToEnd, APressGoesThroughWhileTheWatchWaitsForASilentLauncher) {
    testing::PrivateBus session;
    ASSERT_FALSE(session.address().empty()) << "dbus-daemon did not start";
    testing::SilentAccessibilityBusLauncher launcher(session.address());
    ASSERT_TRUE(launcher.started());
    ASSERT_TRUE(startBeforeTheApp({{"DBUS_SESSION_BUS_ADDRESS", session.address()}}));
    testing::StandInMenuApp standIn(desktop_.accessibilityAddress());
    ASSERT_TRUE(standIn.started()) << "the stand-in app did not join the accessibility bus";
    const pid_t pid = program_->pid();
    const auto stillThere = [&](const std::string& asker) {
        return testing::anyConnectionOf(session.address(), pid,
                                        [&](sd_bus*, const char* name) { return asker == name; });
    };

    // With the Ring open, a question of the watch's comes and waits; the launcher then answers each question after it
    // (the menu reader's) at once, and the slot is picked.
    std::string waiting;
    const auto pressed = testing::runSixthSlot(dpy(), [&] { return windows(); }, [&] {
        const std::size_t before = launcher.holdingFor(pid).size();
        eventually([&] {
            const auto held = launcher.holdingFor(pid);
            if (held.size() > before && stillThere(held.back())) waiting = held.back();
            return !waiting.empty() || !program_->isRunning();
        });
        launcher.answerFromNowOn(desktop_.accessibilityAddress());
    });
    ASSERT_FALSE(waiting.empty()) << "the watch never asked the launcher\n" << readFile(log());
    ASSERT_TRUE(pressed) << readFile(log());
    EXPECT_TRUE(eventually([&] { return !standIn.presses().empty() || failures() > 0; })) << readFile(log());
    const bool watchStillWaits = stillThere(waiting);
    EXPECT_EQ(standIn.presses().size(), 1u) << "the press did not reach the app\n" << readFile(log());
    EXPECT_TRUE(watchStillWaits) << "the press went through only once the watch's question had ended\n"
                                 << readFile(log());
    const auto held = launcher.holdingFor(pid);
    EXPECT_EQ(std::count(held.begin(), held.end(), waiting), 1) << "the watch's question was answered";
    program_->signal(SIGTERM);
    EXPECT_EQ(program_->waitForExit(testing::kPatience), 0) << readFile(log());
}

} // namespace
} // namespace orvane
