// Starting the real program where its start has gone wrong before: many starts at once with GSettings on its key
// file back-end, a start beside a running program that does not answer, a start beside a system or session bus that
// accepts and never answers (and an app started from the Ring there), beside a tray host or an X session manager
// that never answers, and a session bus that goes away while the program runs.
// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Platform/Linux/Audio/PulseTestServer.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"
#include "HotKeyRing.hpp"
#include "StandInTrayHost.hpp"
#include "Support/BusAt.hpp"
#include "Support/BusMembers.hpp"
#include "Support/ChildProgram.hpp"
#include "Support/FileBytes.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/ProgramWindows.hpp"
#include "Support/SilentBus.hpp"
#include "Support/StallingBus.hpp"
#include "Support/StandInService.hpp"

#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvane::start_up_end_to_end {
namespace {

using testing::ChildProgram;
using testing::eventually;
using testing::kPatience;
using testing::ProgramWindows;
using testing::readFile;

// X key code of Right Ctrl on the test keyboard (evdev + 8): the Ring's trigger.
constexpr unsigned kRightControl = 105;

class StartUpEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x_.problem().empty()) GTEST_SKIP() << x_.problem();
        if (!pulse_.isRunning()) GTEST_SKIP() << pulse_.problem();
        ASSERT_FALSE(bus_.address().empty()) << "no private session bus";
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        clients_ = std::make_unique<testing::X11TestClients>(x_);
    }

    Display* dpy() const { return clients_->display(); }
    std::filesystem::path home(int number = 0) const { return home_.path() / ("user" + std::to_string(number)); }
    std::filesystem::path log(int number = 0) const { return home(number) / "orvane.log"; }

    // The program with a home of its own (each number is another user's start, so several run side by side on the
    // one display), its output in `log(number)`, `more` added to its environment.
    std::unique_ptr<ChildProgram> start(int number = 0, std::map<std::string, std::string> more = {},
                                        const std::filesystem::path& output = {}) {
        const auto runtime = home(number) / "runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        more.insert({{"DISPLAY", x_.display()},
                     {"QT_QPA_PLATFORM", "xcb"},
                     {"HOME", home(number).string()},
                     {"XDG_CONFIG_HOME", (home(number) / "config").string()},
                     {"XDG_DATA_HOME", (home(number) / "data").string()},
                     {"XDG_RUNTIME_DIR", runtime.string()},
                     {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
                     {"PULSE_SERVER", pulse_.address()}});
        return std::make_unique<ChildProgram>(ORVANE_PROGRAM, std::vector<std::string>{}, more,
                                              output.empty() ? log(number) : output);
    }

    // Waits until the program is up: its first window (the welcome flow of a first start) is on screen. False,
    // with the program's output, when it never came or the program ended first.
    ::testing::AssertionResult cameUp(ChildProgram& program, const std::filesystem::path& output) {
        eventually([&] { return !ProgramWindows::shown(dpy(), program.pid()).empty() || !program.isRunning(); });
        if (!program.isRunning()) return ::testing::AssertionFailure() << "it ended:\n" << readFile(output);
        if (ProgramWindows::shown(dpy(), program.pid()).empty())
            return ::testing::AssertionFailure() << "no window of it ever showed:\n" << readFile(output);
        return ::testing::AssertionSuccess();
    }

    // SIGTERM ends the program by its own way out (exit code 0), not by its quit watchdog.
    void expectCleanExit(ChildProgram& program, const std::filesystem::path& output) {
        program.signal(SIGTERM);
        EXPECT_EQ(program.waitForExit(kPatience), 0) << readFile(output);
    }

    // The user closes the welcome window, brings an app to the front and holds the trigger: the Ring's panel shows.
    // Lets go of the trigger after.
    ::testing::AssertionResult ringOpens(ChildProgram& program, const std::filesystem::path& output) {
        const auto shown = ProgramWindows::shown(dpy(), program.pid());
        for (const Window window : shown) clients_->askWindowManager(window, "_NET_CLOSE_WINDOW");
        if (!eventually([&] { return ProgramWindows::shown(dpy(), program.pid()).empty(); }))
            return ::testing::AssertionFailure() << "the welcome window stayed:\n" << readFile(output);
        const Window app = clients_->open({::getpid(), "editor", "Editor", 20, 20, 300, 200, false});
        clients_->askWindowManager(app, "_NET_ACTIVE_WINDOW");
        XTestFakeMotionEvent(dpy(), -1, 420, 430, CurrentTime);
        XTestFakeKeyEvent(dpy(), kRightControl, True, CurrentTime);
        XSync(dpy(), False);
        const bool opened = eventually([&] { return !ProgramWindows::shown(dpy(), program.pid()).empty(); });
        XTestFakeKeyEvent(dpy(), kRightControl, False, CurrentTime);
        XSync(dpy(), False);
        if (!opened) return ::testing::AssertionFailure() << "the Ring never showed:\n" << readFile(output);
        return ::testing::AssertionSuccess();
    }

    testing::TestXServer x_;
    testing::PulseTestServer pulse_;
    testing::PrivateBus bus_;
    testing::TempFolder home_;
    std::unique_ptr<testing::X11TestClients> clients_;
};

// GIO's one-time set-up, entered from two of the program's threads at once, could wait on itself for ever: the
// program never came up, and every later start was turned away. Starts side by side, which also load the machine
// as a busy desktop does, each come up with GSettings on its key file back-end (a desktop without dconf).
TEST_F(StartUpEndToEnd, ManyStartsWithTheKeyFileSettingsBackEndEachComeUp) {
    constexpr int kRounds = 5, kSideBySide = 4;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<ChildProgram>> programs;
        for (int i = 0; i < kSideBySide; ++i) {
            programs.push_back(start(round * kSideBySide + i, {{"GSETTINGS_BACKEND", "keyfile"}}));
        }
        for (int i = 0; i < kSideBySide; ++i) {
            ASSERT_TRUE(cameUp(*programs[i], log(round * kSideBySide + i))) << "start " << round * kSideBySide + i;
        }
        for (int i = 0; i < kSideBySide; ++i) expectCleanExit(*programs[i], log(round * kSideBySide + i));
    }
}

// A later start that reaches a running program which does not answer (here one stopped by a signal) ends saying so,
// and names that program by its process, so the user knows what to end.
TEST_F(StartUpEndToEnd, AStartBesideARunningProgramThatDoesNotAnswerNamesIt) {
    auto running = start();
    ASSERT_TRUE(cameUp(*running, log()));
    running->signal(SIGSTOP);
    const auto laterLog = home() / "later.log";
    auto later = start(0, {}, laterLog);
    EXPECT_EQ(later->waitForExit(kPatience), 1) << readFile(laterLog);
    EXPECT_NE(readFile(laterLog).find("Orvane is already running for this display as process " +
                                      std::to_string(running->pid()) + ", but is not answering"),
              std::string::npos)
        << readFile(laterLog);
    running->signal(SIGCONT);
    expectCleanExit(*running, log());
}

// A system bus that accepts and never answers (a hung or stopped daemon) holds no part of the start: the Ring opens
// as usual, the log says which services did not hear from the bus, and SIGTERM ends the program its own way.
TEST_F(StartUpEndToEnd, BesideASilentSystemBusTheRingOpensAsUsual) {
    testing::SilentBus silent(home_.path() / "system-bus");
    ASSERT_FALSE(silent.address().empty());
    auto program = start(0, {{"DBUS_SYSTEM_BUS_ADDRESS", silent.address()}});
    ASSERT_TRUE(cameUp(*program, log()));
    ASSERT_TRUE(ringOpens(*program, log()));
    // Before the bus library itself gives up on the bus's greeting (a minute and a half), which is where a start
    // that waited on the bus would first have gone on.
    EXPECT_EQ(readFile(log()).find("cannot listen for logind's sleep signal"), std::string::npos) << readFile(log());
    const std::string said = "the system bus did not answer";
    EXPECT_TRUE(eventually([&] {
        const std::string output = readFile(log());
        return output.find("sleep and wake not reported yet: " + said) != std::string::npos &&
               output.find("keep-awake unavailable: " + said) != std::string::npos;
    })) << readFile(log());
    expectCleanExit(*program, log());
}

// A session bus that accepts and never answers holds no part of the start either, nor one that has stopped taking
// connections, nor one that answers the program's look and then stalls on every later connection (the toolkit's
// among them): the Ring opens as usual, and the tray item, whose toolkit code would wait on that bus, is left out,
// saying why. The toolkit's accessibility bridge would ask that bus for the accessibility bus when the environment
// names none: it stays off, saying why. The toolkit itself, which connects to the session bus as it starts in a KDE
// session (its KDE theme), in a GNOME session (its GTK theme) and with the fcitx input method, is kept off the bus,
// saying so, and SIGTERM ends the program its own way, whatever connection of the toolkit's the bus holds.
TEST_F(StartUpEndToEnd, BesideASilentSessionBusTheRingOpensAsUsual) {
    ASSERT_TRUE(
        std::filesystem::exists(ORVANE_QT_PLUGINS "/platforminputcontexts/libfcitx5platforminputcontextplugin.so"))
        << "the fcitx input method is not installed (scripts/install-deps installs it)";
    testing::SilentBus silent(home_.path() / "session-bus");
    testing::SilentBus stopped(home_.path() / "stopped-bus", true);
    ASSERT_FALSE(silent.address().empty() || stopped.address().empty());
    testing::PrivateBus accessibility;
    ASSERT_FALSE(accessibility.address().empty()) << "no accessibility bus";
    struct Case {
        const char* name;
        std::string sessionBus; // none: a bus that answers the first connection and stalls after
        std::string accessibilityBus; // none: unset, as a desktop without the variable starts the program
        const char* traySaid;
        const char* bridgeSaid;
        std::map<std::string, std::string> desktop; // what else the desktop sets
    };
    const char* bridgeOff = "Orvane: no accessibility bus launcher answered; the toolkit's accessibility bridge is off";
    const char* traySilent = "Orvane: the tray item is left out: the session bus did not answer";
    const Case cases[] = {
        {"the environment names the accessibility bus", silent.address(), accessibility.address(), traySilent, nullptr,
         {}},
        {"nothing names the accessibility bus", silent.address(), {}, traySilent, bridgeOff, {}},
        {"the session bus takes no connection", stopped.address(), {},
         "Orvane: the tray item is left out: cannot connect to the session bus", bridgeOff, {}},
        {"a KDE session", silent.address(), {}, traySilent, bridgeOff,
         {{"XDG_CURRENT_DESKTOP", "KDE"}, {"KDE_SESSION_VERSION", "5"}}},
        {"the fcitx input method", silent.address(), {}, traySilent, bridgeOff, {{"QT_IM_MODULE", "fcitx"}}},
        {"a GNOME session beside a bus that stalls after the look", {}, {}, traySilent, bridgeOff,
         {{"XDG_CURRENT_DESKTOP", "GNOME"}}},
        {"a KDE session beside a bus that stalls after the look", {}, {}, traySilent, bridgeOff,
         {{"XDG_CURRENT_DESKTOP", "KDE"}, {"KDE_SESSION_VERSION", "5"}}},
    };
    const std::string keptOff = "; the toolkit is kept off the session bus";
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<testing::StallingBus> stalling;
        if (c.sessionBus.empty()) {
            stalling = std::make_unique<testing::StallingBus>(home_.path() / ("stalling-bus-" + std::to_string(number)),
                                                              bus_.address());
            ASSERT_FALSE(stalling->address().empty());
        }
        auto environment = c.desktop;
        environment.insert({{"DBUS_SESSION_BUS_ADDRESS", stalling ? stalling->address() : c.sessionBus},
                            {"AT_SPI_BUS_ADDRESS", c.accessibilityBus}});
        auto program = start(number, environment);
        ASSERT_TRUE(cameUp(*program, log(number)));
        ASSERT_TRUE(ringOpens(*program, log(number)));
        EXPECT_TRUE(eventually([&] {
            const std::string output = readFile(log(number));
            return output.find(c.traySaid) != std::string::npos && output.find(keptOff) != std::string::npos &&
                   (!c.bridgeSaid || output.find(c.bridgeSaid) != std::string::npos);
        })) << readFile(log(number));
        // The bus did stall on a connection after the look's.
        if (stalling) {
            EXPECT_GT(stalling->held(), 0);
        }
        expectCleanExit(*program, log(number));
        ++number;
    }
}

// A tray host that takes the toolkit's questions and never answers them (a hung panel) holds no part of the start:
// the Ring opens as usual, the log names the silent host, and the tray item comes once the host answers.
TEST_F(StartUpEndToEnd, BesideATrayHostThatDoesNotAnswerTheRingOpensAndTheItemComesOnceItDoes) {
    testing::StandInTrayHost host(bus_.address(), false);
    ASSERT_TRUE(host.started());
    auto program = start();
    ASSERT_TRUE(cameUp(*program, log()));
    ASSERT_TRUE(ringOpens(*program, log()));
    EXPECT_TRUE(eventually([&] {
        return readFile(log()).find("Orvane: the tray item is left out: the tray host (org.kde.StatusNotifierWatcher) "
                                    "did not answer") != std::string::npos;
    })) << readFile(log());
    host.answer();
    EXPECT_TRUE(eventually([&] { return host.hasItemOf(program->pid()) || !program->isRunning(); }))
        << "the item never came to the host\n" << readFile(log());
    expectCleanExit(*program, log());
}

// An X session manager that takes connections and never answers (a hung one, or a stale name in /tmp/.ICE-unix that
// another user's session manager made again) holds no part of the start: the toolkit would wait on it for ever as the
// application object is made, and is kept off it. The window comes, the Ring opens, and nothing is said of session
// management.
TEST_F(StartUpEndToEnd, BesideASilentSessionManagerTheRingOpensAsUsual) {
    testing::SilentBus silent(home_.path() / "session-manager");
    ASSERT_FALSE(silent.path().empty());
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    // As a session manager names itself, on this host (libICE connects to no other): its abstract socket (none here,
    // so libICE goes on to the next) and its path, the silent socket.
    const std::string path = silent.path().string(), on = std::string(host) + ":";
    auto program = start(0, {{"SESSION_MANAGER", "local/" + on + "@" + path + ",unix/" + on + path}});
    ASSERT_TRUE(cameUp(*program, log()));
    ASSERT_TRUE(ringOpens(*program, log()));
    EXPECT_EQ(readFile(log()).find("Session management"), std::string::npos) << readFile(log());
    expectCleanExit(*program, log());
}

// What is started from the Ring beside a session bus not to take: one that accepts and never answers, or another
// user's. GIO tells the session bus of each launch, and would connect to it for that on the main thread, waiting
// there for ever on the silent one and telling the other user's what was started (and, for an app started through
// the bus, the files it was handed): the launch is made off the main thread, through a bus the program took, and
// without one it fails, saying why. The Ring opens again at once, and the app is not started behind the user's back
// later.
enum class Started { app, link, folder };

struct BesideTheBus {
    Started started;
    bool anotherUsers; // else a silent bus
};

class SessionBusLaunch : public StartUpEndToEnd, public ::testing::WithParamInterface<BesideTheBus> {};

TEST_P(SessionBusLaunch, FailsSayingWhyAndTheRingStillOpens) {
    const auto [started, anotherUsers] = GetParam();
    if (anotherUsers && ::geteuid() != 0) GTEST_SKIP() << "only a test run as root can start a bus of another user";
    const std::string theirs = "orvane-launch-bus-" + std::to_string(::getpid());
    testing::SilentBus silent(home_.path() / "session-bus");
    ASSERT_FALSE(silent.address().empty());
    testing::TempFolder shared;
    std::unique_ptr<testing::BusAt> theirBus;
    if (anotherUsers) {
        theirBus = testing::anotherUsersBus("unix:abstract=" + theirs, shared.path());
        ASSERT_TRUE(theirBus->isUp()) << readFile(shared.path() / "their-bus.log");
    }
    const std::string address = anotherUsers ? theirBus->address() : silent.address();
    testing::PrivateBus accessibility;
    ASSERT_FALSE(accessibility.address().empty()) << "no accessibility bus";
    const auto record = home() / "lister-started";
    const auto folder = home() / "Projects";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(home() / "data" / "applications");
    std::ofstream(home() / "data" / "applications" / "org.orvane.Lister.desktop")
        << "[Desktop Entry]\nType=Application\nName=Lister\nExec=" DESCRIPTOR_LISTER " " << record.string()
        << " %U\nMimeType=x-scheme-handler/orvanelister;inode/directory;\n";
    std::filesystem::create_directories(home() / "config");
    std::ofstream(home() / "config" / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/orvanelister=org.orvane.Lister.desktop\n"
           "inode/directory=org.orvane.Lister.desktop\n";
    const RingAction action = started == Started::app    ? RingAction::app("org.orvane.Lister")
                              : started == Started::link ? RingAction::link("orvanelister:x")
                                                         : RingAction::folder(folder.string());
    testing::writeHotKeyRing(home() / "config" / "Orvane",
                             SliceDefinition{"lister", "Lister", "app", std::nullopt, SliceContent::action(action)});
    auto program = start(0, {{"DBUS_SESSION_BUS_ADDRESS", address}, {"AT_SPI_BUS_ADDRESS", accessibility.address()}});
    ASSERT_TRUE(cameUp(*program, log()));
    const auto windows = [&] { return ProgramWindows::shown(dpy(), program->pid()); };
    for (const Window window : windows()) clients_->askWindowManager(window, "_NET_CLOSE_WINDOW");
    ASSERT_TRUE(eventually([&] { return windows().empty(); })) << readFile(log());
    const Window app = clients_->open({clients_->spawnProcess(), "editor", "Editor", 20, 20, 300, 200, false});
    clients_->askWindowManager(app, "_NET_ACTIVE_WINDOW");
    ASSERT_TRUE(eventually([&] { return clients_->active() == app; }));

    ASSERT_TRUE(testing::runSixthSlot(dpy(), windows)) << readFile(log());
    const std::string why = "the session bus can't be used: " +
                            (anotherUsers ? "@" + theirs + ": it is another user's (user 65534)"
                                          : silent.path().string() + ": it did not answer within 5 seconds");
    // An app's failure is logged with a beep; a link's or a folder's is told as the Action's failure, its cause logged.
    const std::vector<std::string> said =
        started == Started::app
            ? std::vector<std::string>{"Orvane: couldn't open org.orvane.Lister: " + why}
            : std::vector<std::string>{"Orvane: the default app refused to open: " + why,
                                       started == Started::link ? "Orvane: action failed: Couldn't open the link"
                                                                : "Orvane: action failed: Couldn't open the folder"};
    EXPECT_TRUE(eventually([&] {
        const std::string output = readFile(log());
        return std::all_of(said.begin(), said.end(),
                           [&](const std::string& line) { return output.find(line) != std::string::npos; });
    })) << readFile(log());
    // The main thread answers: the Ring opens again.
    EXPECT_TRUE(testing::runSixthSlot(dpy(), windows)) << readFile(log());
    EXPECT_FALSE(std::filesystem::exists(record)) << "the app was started";
    expectCleanExit(*program, log());
}

INSTANTIATE_TEST_SUITE_P(WhatIsStarted, SessionBusLaunch,
                         ::testing::Values(BesideTheBus{Started::app, false}, BesideTheBus{Started::link, false},
                                           BesideTheBus{Started::folder, false}, BesideTheBus{Started::app, true}),
                         [](const auto& info) {
                             const char* what = info.param.started == Started::app    ? "AnApp"
                                                : info.param.started == Started::link ? "ALink"
                                                                                      : "AFolder";
                             return std::string(what) + (info.param.anotherUsers ? "BesideAnotherUsersBus"
                                                                                 : "BesideASilentBus");
                         });

// The session bus going away while the program runs (a user's bus that restarts) does not end it: the program says
// so, keeps running, answers a later start, and finds the bus again once it is back: its tray item reaches the new
// bus's tray host, and the toolkit's accessibility bridge (here on the same bus, as the accessibility bus goes and
// comes with the session bus on a desktop) shows the program to the new bus's registry.
TEST_F(StartUpEndToEnd, ASessionBusThatGoesAwayIsSaidAndTheProgramRunsOn) {
    const std::string address = "unix:path=" + (home_.path() / "session-bus").string();
    const auto busLog = home_.path() / "session-bus.log";
    auto session = std::make_unique<testing::BusAt>(address, busLog);
    if (!session->isUp()) GTEST_SKIP() << "dbus-daemon did not start";
    const auto makeRegistry = [&] {
        return std::make_unique<testing::StandInService>("org.a11y.atspi.Registry", "org.a11y.atspi.Socket", "Embed",
                                                         true, session->address());
    };
    auto registry = makeRegistry();
    ASSERT_TRUE(registry->started());
    auto host = std::make_unique<testing::StandInTrayHost>(session->address(), true);
    ASSERT_TRUE(host->started());
    const std::map<std::string, std::string> onThatBus{{"DBUS_SESSION_BUS_ADDRESS", session->address()},
                                                       {"AT_SPI_BUS_ADDRESS", session->address()},
                                                       {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}};
    auto program = start(0, onThatBus);
    ASSERT_TRUE(cameUp(*program, log()));
    ASSERT_TRUE(eventually([&] { return testing::isOnTheBus(session->address(), program->pid()); }))
        << "the program never connected to its session bus\n" << readFile(log());
    ASSERT_TRUE(eventually([&] { return host->hasItemOf(program->pid()); }))
        << "the tray item never came to the host\n" << readFile(log());
    ASSERT_TRUE(eventually([&] { return registry->wasCalledBy(program->pid()); }))
        << "the accessibility bridge never reached the registry\n" << readFile(log());
    host.reset();
    registry.reset();

    session.reset();
    ASSERT_TRUE(eventually([&] {
        return readFile(log()).find("Orvane: the session bus went away") != std::string::npos || !program->isRunning();
    })) << readFile(log());
    ASSERT_TRUE(program->isRunning()) << "the bus took the program with it:\n" << readFile(log());

    // The program answers: a later start hands over to it and ends.
    const auto laterLog = home() / "later.log";
    auto later = start(0, onThatBus, laterLog);
    eventually([&] { return !later->isRunning() || !program->isRunning(); });
    ASSERT_TRUE(program->isRunning()) << "the bus took the program with it:\n" << readFile(log());
    EXPECT_EQ(later->waitForExit(kPatience), 0) << "the running program took the later start\n" << readFile(laterLog);

    session = std::make_unique<testing::BusAt>(address, busLog);
    ASSERT_TRUE(session->isUp());
    registry = makeRegistry();
    ASSERT_TRUE(registry->started());
    host = std::make_unique<testing::StandInTrayHost>(session->address(), true);
    ASSERT_TRUE(host->started());
    EXPECT_TRUE(eventually([&] {
        return readFile(log()).find("Orvane: connected to the session bus again") != std::string::npos ||
               !program->isRunning();
    }));
    EXPECT_TRUE(testing::isOnTheBus(session->address(), program->pid())) << readFile(log());
    EXPECT_TRUE(eventually([&] { return host->hasItemOf(program->pid()) || !program->isRunning(); }))
        << "the tray item never came to the new bus's host\n" << readFile(log());
    EXPECT_TRUE(eventually([&] { return registry->wasCalledBy(program->pid()) || !program->isRunning(); }))
        << "the accessibility bridge never reached the new bus's registry\n" << readFile(log());
    // What the bridge shows is there too: the program's root answers a screen reader's first question.
    EXPECT_TRUE(testing::showsItsRootOn(session->address(), program->pid()))
        << "the program's accessible root did not answer on the new bus\n" << readFile(log());
    EXPECT_TRUE(ringOpens(*program, log()));
    expectCleanExit(*program, log());
}

} // namespace
} // namespace orvane::start_up_end_to_end
