#include "Platform/Linux/Power/CommandScreenLocker.hpp"
#include "Platform/Linux/Power/ScreenLockerChain.hpp"
#include "Platform/Linux/Power/ScreenSaverLocker.hpp"
#include "Platform/Linux/Power/SessionScreenSavers.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include "Platform/Linux/Power/StandInPowerServices.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/FileBytes.hpp"
#include "Support/Patience.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/ServedBusConnection.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <string>
#include <thread>
#include <vector>

namespace orvane::linux_platform {
namespace {

using testing::ServedBusConnection;

// Desktop screen savers on a private session bus, each at its usual name and path. One that only keeps the screen
// awake (as a power manager's freedesktop screen saver does) answers Lock as an unknown method; a hung one takes the
// request and never answers.
class StandInScreenSavers {
public:
    enum class Reply { locks, refuses, never };
    struct Saver {
        const char* name;
        const char* path;
        Reply reply = Reply::locks;
    };

    StandInScreenSavers(const std::string& address, std::vector<Saver> savers) : connection_(address) {
        if (!connection_.bus()) return;
        for (const Saver& saver : savers) {
            savers_.emplace_back(saver);
            sd_bus_request_name(connection_.bus(), saver.name, 0);
            sd_bus_add_object(connection_.bus(), nullptr, saver.path, &StandInScreenSavers::dispatch, &savers_.back());
        }
        connection_.serve();
    }

    bool started() const { return connection_.serving(); }
    // The Lock calls each screen saver was asked, by its bus name.
    int locks(const std::string& name) const {
        for (const Route& route : savers_)
            if (name == route.saver.name) return route.locks;
        return 0;
    }

private:
    struct Route {
        explicit Route(Saver s) : saver(s) {}
        Saver saver;
        std::atomic<int> locks{0};
    };

    static int dispatch(sd_bus_message* call, void* data, sd_bus_error*) {
        auto* route = static_cast<Route*>(data);
        const char* interface = sd_bus_message_get_interface(call);
        if (!sd_bus_message_is_method_call(call, nullptr, "Lock") || !interface || route->saver.name != std::string(interface))
            return 0;
        if (route->saver.reply == Reply::refuses)
            return sd_bus_reply_method_errorf(call, SD_BUS_ERROR_UNKNOWN_METHOD, "Lock is not offered");
        ++route->locks;
        return route->saver.reply == Reply::never ? 1 : sd_bus_reply_method_return(call, "");
    }

    std::list<Route> savers_; // the bus holds pointers to them
    ServedBusConnection connection_; // stops answering before the routes go
};

class ScreenLockTest : public ::testing::Test {
protected:
    // Asks `locker` to lock and waits for its answer.
    template <class Locker>
    std::optional<bool> lock(Locker& locker) {
        std::optional<bool> answer;
        locker.lock([&](bool locked) { answer = locked; });
        locker.drain();
        sim.scheduler->runDue();
        return answer;
    }

    sim::SimPlatform sim;
};

TEST_F(ScreenLockTest, TheFirstScreenSaverThatTakesTheRequestLocksTheScreen) {
    testing::PrivateBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    using Reply = StandInScreenSavers::Reply;
    StandInScreenSavers savers(bus.address(), {{"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", Reply::refuses},
                                               {"org.cinnamon.ScreenSaver", "/org/cinnamon/ScreenSaver"},
                                               {"org.xfce.ScreenSaver", "/org/xfce/ScreenSaver"}});
    ASSERT_TRUE(savers.started());
    ScreenSaverLocker locker(sim.scheduler, bus.address());
    EXPECT_EQ(lock(locker), true);
    EXPECT_EQ(savers.locks("org.cinnamon.ScreenSaver"), 1);
    EXPECT_EQ(savers.locks("org.xfce.ScreenSaver"), 0) << "asked no further";
}

TEST_F(ScreenLockTest, WithoutAScreenSaverThatLocksTheAnswerIsNoAndItIsLogged) {
    testing::PrivateBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    StandInScreenSavers onlyAwake(bus.address(), {{"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                                   StandInScreenSavers::Reply::refuses}});
    ASSERT_TRUE(onlyAwake.started());
    ScopedLogCapture log;
    ScreenSaverLocker locker(sim.scheduler, bus.address());
    EXPECT_EQ(lock(locker), false);
    EXPECT_TRUE(log.contains("Orvane: no screen saver on the session bus locks the screen"));

    ScreenSaverLocker nowhere(sim.scheduler, "unix:path=/nonexistent/orvane-bus");
    EXPECT_EQ(lock(nowhere), false);
    EXPECT_TRUE(log.contains("Orvane: couldn't reach the screen saver: cannot connect to the session bus: "));
}

TEST_F(ScreenLockTest, TheFirstInstalledLockerCommandThatSucceedsLocksTheScreen) {
    testing::TempFolder folders;
    const auto bin = folders.path() / "bin";
    const auto ran = folders.path() / "ran";
    std::filesystem::create_directories(bin);
    // Each locker notes its name and arguments, then exits with `status`.
    const auto locker = [&](const std::string& name, int status, bool executable = true) {
        std::ofstream(bin / name) << "#!/bin/sh\necho " << name << " \"$@\" >> '" << ran.string() << "'\nexit "
                                  << status << "\n";
        std::filesystem::permissions(bin / name, executable ? std::filesystem::perms::owner_all
                                                            : std::filesystem::perms::owner_read);
    };
    const std::string searchPath = "/nonexistent/orvane:" + bin.string();
    ScopedLogCapture log;

    CommandScreenLocker none(sim.scheduler, searchPath);
    EXPECT_EQ(lock(none), false) << "no locker is installed";

    locker("xdg-screensaver", 1);
    locker("xflock4", 0, false); // not a program
    locker("light-locker-command", 0);
    locker("dm-tool", 0);
    CommandScreenLocker installed(sim.scheduler, searchPath);
    EXPECT_EQ(lock(installed), true);
    EXPECT_EQ(testing::readFile(ran), "xdg-screensaver lock\nlight-locker-command -l\n");
    EXPECT_TRUE(log.contains("Orvane: the screen locker xdg-screensaver failed"));
}

// Only a regular executable file in a folder named from the root is a locker, as a shell finds a command: one of the
// same name earlier in the search path that is anything else is passed over, and the real one runs.
TEST_F(ScreenLockTest, TheLockerSearchTakesOnlyARegularExecutableFileInAnAbsoluteFolder) {
    testing::TempFolder folders;
    const auto ran = folders.path() / "ran";
    // A locker that notes `tag`.
    const auto locker = [&](const std::filesystem::path& path, const std::string& tag) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\necho " << tag << " \"$@\" >> '" << ran.string() << "'\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    };
    const auto real = folders.path() / "real";
    locker(real / "xdg-screensaver", "real");
    const struct {
        const char* name;
        // Puts something named xdg-screensaver in a folder of its own and answers that folder's search path entry.
        std::function<std::string(const std::filesystem::path&)> earlier;
        std::string runs;
    } cases[] = {
        {"a folder",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directories(folder / "xdg-screensaver");
             return folder.string();
         },
         "real lock\n"},
        {"a pipe anyone may run",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directories(folder);
             ::mkfifo((folder / "xdg-screensaver").c_str(), 0755);
             return folder.string();
         },
         "real lock\n"},
        {"a folder named relative to the working folder",
         [&](const std::filesystem::path& folder) {
             locker(folder / "xdg-screensaver", "relative");
             return std::filesystem::relative(folder, std::filesystem::current_path()).string();
         },
         "real lock\n"},
        {"a link to a locker",
         [&](const std::filesystem::path& folder) {
             locker(folders.path() / "elsewhere" / "locker", "linked");
             std::filesystem::create_directories(folder);
             std::filesystem::create_symlink(folders.path() / "elsewhere" / "locker", folder / "xdg-screensaver");
             return folder.string();
         },
         "linked lock\n"},
    };
    int next = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string entry = c.earlier(folders.path() / ("earlier" + std::to_string(next++)));
        ASSERT_FALSE(entry.empty());
        std::filesystem::remove(ran);
        CommandScreenLocker search(sim.scheduler, entry + ":" + real.string(), {{"xdg-screensaver", "lock"}});
        EXPECT_EQ(lock(search), true);
        EXPECT_EQ(testing::readFile(ran), c.runs);
    }
}

// logind takes a lock even when nothing on the session acts on it: the lock counts only once the session's lock
// screen or screen saver says the screen is locked, and otherwise the locker commands are tried.
TEST_F(ScreenLockTest, TheDesktopsLockCountsOnlyWhatSomethingOnTheSessionConfirms) {
    testing::PrivateBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    using Listener = testing::StandInPowerServices::LockListener;
    testing::TempFolder folders;
    const auto bin = folders.path() / "bin";
    const auto ran = folders.path() / "ran";
    std::filesystem::create_directories(bin);
    const struct {
        const char* name;
        Listener listener;
        bool lockerInstalled;
        bool locked;
        std::string lockerRan;
    } cases[] = {
        {"a lock screen sets the session's hint", Listener::lockScreen, true, true, ""},
        {"the screen saver turns active", Listener::screenSaver, true, true, ""},
        {"nothing acts on the request", Listener::none, true, true, "xdg-screensaver lock\n"},
        {"nothing acts on it and no locker is installed", Listener::none, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The private bus stands in for both the system and the session bus; its screen saver does not lock.
        testing::StandInPowerServices services(bus.address(), {.lockListener = c.listener});
        ASSERT_TRUE(services.started());
        std::filesystem::remove(ran);
        std::filesystem::remove(bin / "xdg-screensaver");
        if (c.lockerInstalled) {
            std::ofstream(bin / "xdg-screensaver") << "#!/bin/sh\necho xdg-screensaver \"$@\" >> '" << ran.string()
                                                   << "'\n";
            std::filesystem::permissions(bin / "xdg-screensaver", std::filesystem::perms::owner_all);
        }
        ScopedLogCapture log;
        const auto chain = ScreenLockerChain::desktop(sim.scheduler, bin.string(), bus.address(), bus.address());
        std::optional<bool> answer;
        chain->lock([&](bool locked) { answer = locked; });
        ASSERT_TRUE(testing::waitUntil([&] { return answer.has_value(); },
                                       [&] {
                                           sim.scheduler->runDue();
                                           std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                       }));
        EXPECT_EQ(answer, c.locked);
        EXPECT_EQ(services.locks(), 1);
        EXPECT_EQ(testing::readFile(ran), c.lockerRan);
        EXPECT_EQ(
            log.contains("Orvane: the session manager took the lock, but nothing on this session locked the screen"),
            c.listener == Listener::none);
    }
}

TEST_F(ScreenLockTest, ALockerThatStaysUntilUnlockLocksWithoutHoldingUpLaterLocks) {
    testing::TempFolder folders;
    const auto bin = folders.path() / "bin";
    const auto pids = folders.path() / "pids";
    std::filesystem::create_directories(bin);
    // Notes its process and stays, as a locker that holds the screen until the user unlocks does.
    std::ofstream(bin / "xflock4") << "#!/bin/sh\necho $$ >> '" << pids.string() << "'\nexec sleep 600\n";
    std::filesystem::permissions(bin / "xflock4", std::filesystem::perms::owner_all);
    CommandScreenLocker locker(sim.scheduler, bin.string(), {{"xflock4"}});

    EXPECT_EQ(lock(locker), true);
    EXPECT_EQ(lock(locker), true) << "a second lock is answered while the first locker still runs";

    std::istringstream started(testing::readFile(pids));
    std::vector<pid_t> lockers;
    for (pid_t pid = 0; started >> pid;) lockers.push_back(pid);
    ASSERT_EQ(lockers.size(), 2u);
    // Once the user unlocks, the locker ends and leaves no zombie behind.
    for (const pid_t pid : lockers) ::kill(pid, SIGTERM);
    EXPECT_TRUE(testing::waitUntil(
        [&] {
            return std::none_of(lockers.begin(), lockers.end(), [](pid_t pid) {
                return std::filesystem::exists("/proc/" + std::to_string(pid));
            });
        },
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }, testing::kPatience));
}

// On its way out the program's main thread takes no more tasks, and an answer that comes then is let go of on the
// locker's own thread. When that answer held the last hold on the locker (as a chain's answer does), the locker goes
// there, and the program still ends cleanly.
TEST_F(ScreenLockTest, ALockerLetGoOfByItsOwnLateAnswerGoesOnItsThread) {
    // A main thread that has stopped taking tasks: what it is given goes where it was given.
    class Closed final : public Scheduler {
    public:
        void post(std::function<void()>) override {}
        TaskHandle after(double, std::function<void()>) override { return ended(); }
        TaskHandle every(double, std::function<void()>) override { return ended(); }

    private:
        static TaskHandle ended() { return TaskHandle(std::make_shared<std::atomic<bool>>(true)); }
    };
    testing::TempFolder folders;
    const auto bin = folders.path() / "bin";
    const auto done = folders.path() / "done";
    std::filesystem::create_directories(bin);
    // Locks once the test has let go of the locker.
    std::ofstream(bin / "xflock4") << "#!/bin/sh\nwhile [ ! -e '" << done.string() << "' ]; do sleep 0.05; done\n";
    std::filesystem::permissions(bin / "xflock4", std::filesystem::perms::owner_all);
    auto locker = std::make_shared<CommandScreenLocker>(std::make_shared<Closed>(), bin.string(),
                                                        std::vector<CommandScreenLocker::Command>{{"xflock4"}});
    const std::weak_ptr<CommandScreenLocker> gone = locker;
    locker->lock([hold = locker](bool) {});
    locker.reset();
    std::ofstream(done) << "locked\n";
    EXPECT_TRUE(testing::waitUntil([&] { return gone.expired(); },
                                   [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }));
}

// A way of locking that keeps each request until the test answers it.
class HeldLocker final : public TimedScreenLocker {
public:
    struct Request {
        Deadline deadline;
        Answer answered;
    };
    void lockBy(Deadline deadline, Answer answered) override { asked.push_back({deadline, std::move(answered)}); }
    std::vector<Request> asked;
};

// Each way is asked in turn for an even part of what is left of the press's time, so one that hangs cannot take the
// time of those after it, and the last has all that is left.
TEST_F(ScreenLockTest, TheChainAsksEachWayInTurnForItsPartOfOnePresssTimeAndDropsPressesMeanwhile) {
    const std::vector<std::shared_ptr<HeldLocker>> ways{std::make_shared<HeldLocker>(), std::make_shared<HeldLocker>(),
                                                        std::make_shared<HeldLocker>()};
    ScreenLockerChain chain({ways.begin(), ways.end()});
    ScopedLogCapture log;
    std::vector<bool> answers;
    const auto pressed = std::chrono::steady_clock::now();
    chain.lock([&](bool locked) { answers.push_back(locked); });
    const auto returned = std::chrono::steady_clock::now();
    ASSERT_EQ(ways[0]->asked.size(), 1u);
    const auto first = ways[0]->asked[0].deadline;
    EXPECT_GE(first, pressed + TimedScreenLocker::kAnswerWithin / 3);
    EXPECT_LE(first, returned + TimedScreenLocker::kAnswerWithin / 3);

    // Pressed again while the first lock is under way: nothing more is asked, and only the first press is answered.
    chain.lock([&](bool locked) { answers.push_back(locked); });
    EXPECT_EQ(ways[0]->asked.size(), 1u);
    EXPECT_TRUE(log.contains("Orvane: the screen is already being locked"));

    ways[0]->asked[0].answered(false);
    ASSERT_EQ(ways[1]->asked.size(), 1u);
    ways[1]->asked[0].answered(false);
    ASSERT_EQ(ways[2]->asked.size(), 1u);
    const auto last = ways[2]->asked[0].deadline;
    EXPECT_GE(last, pressed + TimedScreenLocker::kAnswerWithin);
    EXPECT_LE(last, returned + TimedScreenLocker::kAnswerWithin);
    EXPECT_LT(first, ways[1]->asked[0].deadline);
    EXPECT_LT(ways[1]->asked[0].deadline, last);
    ways[2]->asked[0].answered(true);
    EXPECT_EQ(answers, std::vector<bool>{true});

    // Once answered, a press is taken again, and the first way that locks answers it.
    chain.lock([&](bool locked) { answers.push_back(locked); });
    ASSERT_EQ(ways[0]->asked.size(), 2u);
    ways[0]->asked[1].answered(false);
    ways[1]->asked[1].answered(true);
    EXPECT_EQ(ways[2]->asked.size(), 1u) << "asked no further";
    chain.lock([&](bool locked) { answers.push_back(locked); });
    ways[0]->asked[2].answered(false);
    ways[1]->asked[2].answered(false);
    ways[2]->asked[1].answered(false);
    EXPECT_EQ(answers, (std::vector<bool>{true, true, false}));
}

// A desktop whose services take a lock and never answer: a hung service may own every screen saver name, and logind's
// session may never answer for its LockedHint. Each way still has its turn within the press's time, so whatever
// works locks the screen; each press is answered, and presses while it is under way are dropped.
TEST_F(ScreenLockTest, ServicesThatNeverAnswerLeaveTheOtherWaysTheirTurn) {
    testing::PrivateBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    testing::TempFolder folders;
    const auto bin = folders.path() / "bin";
    const auto ran = folders.path() / "ran";
    std::filesystem::create_directories(bin);
    using Listener = testing::StandInPowerServices::LockListener;
    const struct {
        const char* name;
        bool hungScreenSavers;
        // logind's session: none, one whose lock screen comes up, or one that takes Lock and never answers for its
        // hint.
        bool logind;
        bool sessionConfirms;
        bool lockerInstalled;
        bool locked;
        int logindLocks;
        std::string lockerRan;
    } cases[] = {
        {"hung screen savers beside a working session", true, true, true, true, true, 1, ""},
        {"hung screen savers and only a locker", true, false, false, true, true, 0, "xdg-screensaver lock\n"},
        {"hung screen savers and session, and a locker", true, true, false, true, true, 1, "xdg-screensaver lock\n"},
        {"hung session only", false, true, false, true, true, 1, "xdg-screensaver lock\n"},
        {"hung screen savers and session, and no locker", true, true, false, false, false, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(ran);
        std::filesystem::remove(bin / "xdg-screensaver");
        if (c.lockerInstalled) {
            std::ofstream(bin / "xdg-screensaver") << "#!/bin/sh\necho xdg-screensaver \"$@\" >> '" << ran.string()
                                                   << "'\n";
            std::filesystem::permissions(bin / "xdg-screensaver", std::filesystem::perms::owner_all);
        }
        testing::StandInPowerServices services(
            bus.address(), {.logind = c.logind, .screenSaver = false, .session = c.logind,
                            .lockListener = c.sessionConfirms ? Listener::lockScreen : Listener::none,
                            .answersLockedHint = c.sessionConfirms});
        ASSERT_TRUE(services.started());
        using Reply = StandInScreenSavers::Reply;
        std::vector<StandInScreenSavers::Saver> hung;
        if (c.hungScreenSavers) {
            for (const SessionScreenSaver& saver : kSessionScreenSavers) hung.push_back({saver.name, saver.path, Reply::never});
        }
        StandInScreenSavers savers(bus.address(), hung);
        ASSERT_TRUE(savers.started());
        ScopedLogCapture log;
        const auto chain = ScreenLockerChain::desktop(sim.scheduler, bin.string(), bus.address(), bus.address());
        std::vector<bool> answers;
        for (int press = 0; press < 4; ++press) chain->lock([&](bool locked) { answers.push_back(locked); });
        ASSERT_TRUE(testing::waitUntil([&] { return !answers.empty(); },
                                       [&] {
                                           sim.scheduler->runDue();
                                           std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                       }))
            << "the press was never answered";
        EXPECT_EQ(answers, std::vector<bool>{c.locked});
        int screenSaverLocks = 0;
        for (const SessionScreenSaver& saver : kSessionScreenSavers) screenSaverLocks += savers.locks(saver.name);
        EXPECT_EQ(screenSaverLocks, c.hungScreenSavers ? 1 : 0) << "only the first hung screen saver was asked";
        EXPECT_EQ(c.hungScreenSavers,
                  log.contains("Orvane: the screen saver org.freedesktop.ScreenSaver did not answer in time"));
        EXPECT_EQ(services.locks(), c.logindLocks);
        EXPECT_EQ(testing::readFile(ran), c.lockerRan);
        const auto lines = log.lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Orvane: the screen is already being locked"), 3);
    }
}

} // namespace
} // namespace orvane::linux_platform
