// The real program on a session bus that goes away and comes back, with whatever took its address meanwhile: media
// keys reach the user's player again once the bus is back, and nothing of the program goes to what stood in its place.
// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Platform/Linux/Audio/PulseTestServer.hpp"
#include "Platform/Linux/Media/StandInMediaPlayer.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"
#include "Support/BusAt.hpp"
#include "Support/BusMembers.hpp"
#include "Support/ChildProgram.hpp"
#include "Support/FileBytes.hpp"
#include "Support/LongGreeting.hpp"
#include "Support/ProcessMemory.hpp"
#include "Support/ProgramWindows.hpp"
#include "HotKeyRing.hpp"

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvane {
namespace {

using testing::ChildProgram;
using testing::eventually;
using testing::kPatience;
using testing::ProgramWindows;
using testing::readFile;

// What takes the bus's address while the user's bus is away.
enum class Meanwhile {
    nothing,
    anotherUsersBus, // a bus of another user (nobody), with a player of its own on it
    longGreeting,    // a program that greets with a 64 MB line
};

class SessionBusEndToEnd : public ::testing::TestWithParam<Meanwhile> {
protected:
    void SetUp() override {
        if (!x_.problem().empty()) GTEST_SKIP() << x_.problem();
        if (!pulse_.isRunning()) GTEST_SKIP() << pulse_.problem();
        if (GetParam() == Meanwhile::anotherUsersBus && ::geteuid() != 0)
            GTEST_SKIP() << "only a test run as root can start a bus of another user";
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        clients_ = std::make_unique<testing::X11TestClients>(x_);
        std::filesystem::create_directories(home_.path() / "runtime");
        std::filesystem::permissions(home_.path() / "runtime", std::filesystem::perms::owner_all);
    }

    Display* dpy() const { return clients_->display(); }
    std::filesystem::path log() const { return home_.path() / "orvane.log"; }
    std::filesystem::path busLog() const { return home_.path() / "bus.log"; }
    // Whether the log says `line` more often than `before` times.
    bool saysAgain(const std::string& line, std::size_t before) const { return said(line) > before; }
    std::size_t said(const std::string& line) const {
        const std::string output = readFile(log());
        std::size_t count = 0;
        for (auto at = output.find(line); at != std::string::npos; at = output.find(line, at + 1)) ++count;
        return count;
    }

    // The user's bus with their player on it.
    void userBusComes() {
        bus_ = std::make_unique<testing::BusAt>(address_, busLog());
        ASSERT_TRUE(bus_->isUp()) << readFile(busLog());
        player_ = std::make_unique<testing::StandInMediaPlayer>(address_, "standin", "standin", playing());
        ASSERT_TRUE(player_->started());
    }
    void userBusGoes() {
        player_.reset();
        bus_.reset();
    }
    static testing::StandInMediaPlayer::State playing() {
        testing::StandInMediaPlayer::State state;
        state.title = "Blue Train";
        return state;
    }

    // Play/Pause on the Everyday Ring's sixth slot; the program started on the bus, its welcome window closed, and
    // an app of another process in front.
    void launch() {
        testing::writeHotKeyRing(home_.path() / "config" / "Orvane", *SliceDefinition::action("playPause"));
        program_ = std::make_unique<ChildProgram>(
            ORVANE_PROGRAM, std::vector<std::string>{},
            std::map<std::string, std::string>{{"DISPLAY", x_.display()},
                                               {"QT_QPA_PLATFORM", "xcb"},
                                               {"HOME", home_.path().string()},
                                               {"XDG_CONFIG_HOME", (home_.path() / "config").string()},
                                               {"XDG_RUNTIME_DIR", (home_.path() / "runtime").string()},
                                               {"DBUS_SESSION_BUS_ADDRESS", address_},
                                               {"PULSE_SERVER", pulse_.address()}},
            log());
        ASSERT_TRUE(eventually([&] { return !windows().empty() || !program_->isRunning(); })) << readFile(log());
        ASSERT_TRUE(program_->isRunning()) << readFile(log());
        for (const Window window : windows()) clients_->askWindowManager(window, "_NET_CLOSE_WINDOW");
        ASSERT_TRUE(eventually([&] { return windows().empty(); })) << readFile(log());
        const Window notes = clients_->open({clients_->spawnProcess(), "notes", "Notes", 40, 40, 300, 200, false});
        clients_->askWindowManager(notes, "_NET_ACTIVE_WINDOW");
        ASSERT_TRUE(eventually([&] { return clients_->active() == notes && ProgramWindows::focus(dpy()) == notes; }));
    }
    std::vector<Window> windows() const { return ProgramWindows::shown(dpy(), program_->pid()); }
    ::testing::AssertionResult pressPlayPause() {
        return testing::runSixthSlot(dpy(), [&] { return windows(); });
    }

    // Presses Play/Pause and waits until the player took it: its commands come to be `expected`.
    ::testing::AssertionResult playerTakes(const std::vector<std::string>& expected) {
        if (auto ran = pressPlayPause(); !ran) return ran << "\n" << readFile(log());
        if (eventually([&] { return player_->commands() == expected; })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << player_->commands().size() << " commands reached the player\n"
                                             << readFile(log());
    }

    // A bus that only root may start as nobody, which lets any user on.
    std::unique_ptr<testing::BusAt> anotherUsersBus() { return testing::anotherUsersBus(address_, shared_.path()); }

    testing::TestXServer x_;
    testing::PulseTestServer pulse_;
    testing::TempFolder home_;
    // A folder other users may read.
    testing::TempFolder shared_;
    std::unique_ptr<testing::X11TestClients> clients_;
    const std::string name_ = "orvane-session-bus-" + std::to_string(::getpid());
    const std::string address_ = "unix:abstract=" + name_;
    std::unique_ptr<testing::BusAt> bus_;
    std::unique_ptr<testing::StandInMediaPlayer> player_;
    std::unique_ptr<ChildProgram> program_;
};

// The user's session bus goes away and comes back (another program may listen at its abstract address meanwhile).
// Play/Pause reaches the player before and after; whatever stood in the bus's place is never taken: another user's
// bus gets no connection and its player no command, and a greeting that goes on for 64 MB is read only up to a small
// bound.
TEST_P(SessionBusEndToEnd, PlayPauseReachesThePlayerAgainOnceTheUsersBusIsBack) {
    ASSERT_NO_FATAL_FAILURE(userBusComes());
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(playerTakes({"PlayPause"}));
    const std::string followed = "Orvane: media players are followed from now on";
    const std::size_t followedBefore = said(followed);

    userBusGoes();
    ASSERT_TRUE(eventually([&] {
        return readFile(log()).find("players that start or quit are no longer followed") != std::string::npos;
    })) << readFile(log());

    if (GetParam() == Meanwhile::anotherUsersBus) {
        const auto theirs = anotherUsersBus();
        ASSERT_TRUE(theirs->isUp()) << readFile(shared_.path() / "their-bus.log");
        testing::StandInMediaPlayer decoy(address_, "decoy", "decoy", playing());
        ASSERT_TRUE(decoy.started());
        const std::string refused = "it is another user's (user 65534)";
        ASSERT_TRUE(eventually([&] { return said(refused) >= 2 && said("the desktop portal is not read") >= 1; }))
            << readFile(log());
        ASSERT_TRUE(pressPlayPause()) << readFile(log());
        ASSERT_TRUE(eventually([&] { return saysAgain("Orvane: action failed: Couldn't send the media key", 0); }))
            << readFile(log());
        EXPECT_TRUE(decoy.commands().empty()) << "another user's player was told";
        EXPECT_FALSE(testing::isOnTheBus(address_, program_->pid())) << "the program joined another user's bus";
    } else if (GetParam() == Meanwhile::longGreeting) {
        const long before = testing::memoryKiB(program_->pid(), "VmRSS");
        testing::resetPeakMemory(program_->pid());
        testing::LongGreeting greeting(name_, 64 << 20);
        ASSERT_TRUE(greeting.listening());
        ASSERT_TRUE(eventually([&] {
            return said("media players are not followed") >= 1 &&
                   said("the desktop portal is not read: the session bus is not used") >= 1;
        })) << readFile(log());
        const long grew = testing::memoryKiB(program_->pid(), "VmHWM") - before;
        RecordProperty("grewKiB", std::to_string(grew));
        EXPECT_LT(grew, 16 * 1024) << "the program grew by " << grew << " KiB reading the greeting";
    }

    ASSERT_NO_FATAL_FAILURE(userBusComes());
    const auto back = std::chrono::steady_clock::now();
    ASSERT_TRUE(eventually([&] { return saysAgain(followed, followedBefore); })) << readFile(log());
    RecordProperty("followedAgainMs",
                   std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - back)
                                      .count()));
    EXPECT_TRUE(playerTakes({"PlayPause"}));
    program_->signal(SIGTERM);
    EXPECT_EQ(program_->waitForExit(kPatience), 0) << readFile(log());
}

INSTANTIATE_TEST_SUITE_P(Meanwhile, SessionBusEndToEnd,
                         ::testing::Values(Meanwhile::nothing, Meanwhile::anotherUsersBus, Meanwhile::longGreeting),
                         [](const auto& info) {
                             switch (info.param) {
                             case Meanwhile::nothing: return "Nothing";
                             case Meanwhile::anotherUsersBus: return "AnotherUsersBus";
                             case Meanwhile::longGreeting: return "ALongGreeting";
                             }
                             return "";
                         });

} // namespace
} // namespace orvane
