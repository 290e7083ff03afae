// A Menu Action of the real program pressed in an app that answers its menu reader, then answers nothing for a while,
// then answers again.
#include "HotKeyRing.hpp"
#include "ProgramOnTheDesktop.hpp"

#include "Core/Ring/RingAction.hpp"
#include "Platform/Linux/Accessibility/StandInMenuApp.hpp"
#include "Support/FileBytes.hpp"
#include "Support/ProgramWindows.hpp"

#include <unistd.h>

#include <csignal>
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

    std::unique_ptr<testing::ChildProgram> program_;
};

// An app answers the program's menu reader, then answers nothing for one press (the press says so), then answers
// again: each press after that reaches it, none is lost on the way.
TEST_F(MenuPressEndToEnd, AfterAnAppThatAnsweredNothingEveryPressReachesItAgain) {
    // The stand-in app is a thread of this process: its window names this process, and its class names the app.
    const std::string app = "desktop.standin";
    testing::writeHotKeyRing(data(), SliceDefinition{"menuDone", "Done", "filemenu.and.selection", std::nullopt,
                                                     SliceContent::action(RingAction::menu(app, {"Edit", "Done"}))});
    program_ = start({});
    ASSERT_TRUE(eventually([&] { return !windows().empty() || !program_->isRunning(); })) << readFile(log());
    for (const Window window : windows()) clients_->askWindowManager(window, "_NET_CLOSE_WINDOW");
    ASSERT_TRUE(eventually([&] { return windows().empty(); })) << readFile(log());
    testing::StandInMenuApp standIn(desktop_.accessibilityAddress());
    ASSERT_TRUE(standIn.started()) << "the stand-in app did not join the accessibility bus";
    const Window front = clients_->open({::getpid(), "standin", "StandIn", 40, 40, 300, 200, false});
    clients_->askWindowManager(front, "_NET_ACTIVE_WINDOW");
    ASSERT_TRUE(eventually([&] { return clients_->active() == front && ProgramWindows::focus(dpy()) == front; }));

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

} // namespace
} // namespace orvane
