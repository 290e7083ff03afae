// The toolkit's accessibility bridge in the real program: it is given only an accessibility bus the program checked.
#include <gtest/gtest.h>

#include "Platform/Linux/Accessibility/StandInAccessibilityBus.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"
#include "SettingsAtHome.hpp"
#include "Support/BusAt.hpp"
#include "Support/BusMembers.hpp"
#include "Support/ChildProgram.hpp"
#include "Support/FileBytes.hpp"
#include "Support/Patience.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/ProgramWindows.hpp"
#include "Support/SilentBus.hpp"
#include "Support/StandInService.hpp"
#include "Support/TestXServer.hpp"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace orvane {
namespace {

// A listener on the loopback that takes connections and never answers, as a hung bus on a TCP address does.
class SilentTcpListener {
public:
    SilentTcpListener() {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::listen(socket_, 64) == 0 && ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            address_ = "tcp:host=127.0.0.1,port=" + std::to_string(ntohs(address.sin_port));
        }
    }
    ~SilentTcpListener() {
        if (socket_ >= 0) ::close(socket_);
    }
    const std::string& address() const { return address_; }

private:
    int socket_ = -1;
    std::string address_;
};

// A descriptor of the test's, closed when it goes.
struct Descriptor {
    int value = -1;
    ~Descriptor() {
        if (value >= 0) ::close(value);
    }
};

// The environment of a start with the toolkit drawing with GTK's desktop theme, as on a GNOME-family desktop: GTK and
// its own accessibility bridge are then inside the program too.
constexpr const char* kGtkDesktop = "GNOME";

// What a start with the toolkit drawing with GTK's theme is given besides, whatever runs the tests: GTK's bridge not
// switched off, and the theme the desktop's.
const std::map<std::string, std::string> kGtkStart{{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
                                                   {"XDG_CURRENT_DESKTOP", kGtkDesktop},
                                                   {"QT_QPA_PLATFORMTHEME", ""},
                                                   {"NO_AT_BRIDGE", ""}};

std::map<std::string, std::string> gtkStart(std::map<std::string, std::string> more) {
    more.insert(kGtkStart.begin(), kGtkStart.end());
    return more;
}

const std::multiset<std::string> kBothToolkits{"Qt", "gtk"};

// Whether the toolkit's GTK theme is installed, as scripts/install-deps installs it: without it no GTK is in the
// program.
::testing::AssertionResult gtkThemeInstalled() {
    const std::filesystem::path theme = ORVANE_QT_PLUGINS "/platformthemes/libqgtk3.so";
    if (std::filesystem::exists(theme)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << theme << " is not installed (scripts/install-deps installs it)";
}

// A desktop whose accessibility bus is as the desktop has one: its registry answers, and keeps which processes'
// bridges came to it; with an X server, a session bus and a folder of the test's own.
class ToolkitAccessibilityEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gtkThemeInstalled());
        if (!x.problem().empty()) GTEST_SKIP() << x.problem();
        if (session.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(good.started());
        dpy = XOpenDisplay(x.display().c_str());
        ASSERT_NE(dpy, nullptr);
    }
    void TearDown() override {
        if (dpy) XCloseDisplay(dpy);
    }

    testing::TestXServer x;
    testing::PrivateBus session;
    testing::StandInService good{"org.a11y.atspi.Registry", "org.a11y.atspi.Socket", "Embed"};
    Display* dpy = nullptr;
    testing::TempFolder folder;
};

// Every way an address reaches the toolkit's bridge and GTK's: the launcher on the session bus (which may name another
// bus when asked again), the environment, and a property of the X screen that any X client may set. A program named
// by an address of the unixexec: kind never runs, a bus that does not answer holds nothing, and the program comes
// up as usual; where a good bus was named first, both bridges are on, on that bus, each on a connection of its own.
// GTK's bridge, which is pointed at the bus through a link, stays off on a bus at an abstract socket, saying why.
TEST_F(ToolkitAccessibilityEndToEnd, OnlyTheCheckedBusReachesTheToolkit) {
    const auto started = folder.path() / "started";
    const auto program = folder.path() / "program";
    std::ofstream(program) << "#!/bin/sh\ntouch '" << started.string() << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string runsProgram = "unixexec:path=" + program.string();
    testing::SilentBus hungBus(folder.path() / "hung-bus");
    testing::SilentBus stopped(folder.path() / "stopped-bus", true);
    ASSERT_FALSE(hungBus.address().empty() || stopped.address().empty());
    SilentTcpListener hung;
    ASSERT_FALSE(hung.address().empty());
    testing::BusAt abstractBus("unix:abstract=orvane-test-accessibility-" + std::to_string(::getpid()),
                               folder.path() / "abstract-bus.log");
    ASSERT_TRUE(abstractBus.isUp());
    testing::StandInService abstractRegistry("org.a11y.atspi.Registry", "org.a11y.atspi.Socket", "Embed", true,
                                             abstractBus.address());
    ASSERT_TRUE(abstractRegistry.started());
    // A registry that answers a ping and never the program's Embed, as one whose main loop hangs.
    testing::StandInService embedless("org.a11y.atspi.Registry", "org.a11y.atspi.Socket", "Embed",
                                      testing::StandInService::Answers::allButTheMethod);
    ASSERT_TRUE(embedless.started());

    const std::string notLocal = "the accessibility bus launcher named a bus that is not a local socket";
    const std::string givenNotLocal = "AT_SPI_BUS_ADDRESS names a bus that is not a local socket";
    const std::string silent = "the accessibility bus did not answer, or is not the user's";
    struct Route {
        const char* name;
        std::string launcherSays;  // none: no launcher
        std::string launcherLater; // what it says when asked again
        std::string environment;   // AT_SPI_BUS_ADDRESS
        std::string screenSays;    // AT_SPI_BUS on the X screen
        std::string said;          // why the bridge is off; none when it is on the good bus
        const testing::StandInService* registry = nullptr; // the registry the bridges come to, where they do
        std::multiset<std::string> toolkits = kBothToolkits;
        bool embedHeld = false; // the registry holds the program's Embed
    };
    const Route routes[] = {
        {"the launcher names a program", runsProgram, {}, {}, {}, notLocal},
        {"the launcher names a program after a bus that is not there",
         "unix:path=" + (folder.path() / "none").string() + ";" + runsProgram, {}, {}, {}, notLocal},
        {"the launcher names a good bus, then a program", good.address(), runsProgram, {}, {}, {}, &good},
        {"the X screen names a program", good.address(), {}, {}, runsProgram, {}, &good},
        {"the environment names a good bus at an abstract socket", {}, {}, abstractBus.address(), {}, {},
         &abstractRegistry, {"Qt"}},
        {"the environment names a bus whose registry never answers the program's Embed", {}, {}, embedless.address(),
         {}, {}, &embedless, kBothToolkits, true},
        {"the environment names a program", {}, {}, runsProgram, {}, givenNotLocal},
        {"the environment names a hung bus on TCP", {}, {}, hung.address(), {}, givenNotLocal},
        {"the launcher names a bus that never answers", hungBus.address(), {}, {}, {}, silent},
        {"the launcher names a bus that takes no connection", stopped.address(), {}, {}, {}, silent},
        {"the environment names a bus that takes no connection", {}, {}, stopped.address(), {}, silent},
    };
    const Atom screenProperty = XInternAtom(dpy, "AT_SPI_BUS", False);
    int next = 0;
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        std::unique_ptr<testing::StandInAccessibilityBus> launcher;
        if (!route.launcherSays.empty()) {
            launcher = std::make_unique<testing::StandInAccessibilityBus>(session.address(), route.launcherSays,
                                                                           route.launcherLater);
            ASSERT_TRUE(launcher->started());
        }
        if (!route.screenSays.empty()) {
            XChangeProperty(dpy, DefaultRootWindow(dpy), screenProperty, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(route.screenSays.data()),
                            static_cast<int>(route.screenSays.size()));
        } else {
            XDeleteProperty(dpy, DefaultRootWindow(dpy), screenProperty);
        }
        XSync(dpy, False);
        const auto home = folder.path() / ("home" + std::to_string(next++));
        const auto log = home / "orvane.log";
        const auto program = testing::startSettingsAtHome(
            home, x.display(),
            gtkStart({{"AT_SPI_BUS_ADDRESS", route.environment}, {"DBUS_SESSION_BUS_ADDRESS", session.address()}}));
        testing::ChildProgram& orvane = *program;
        ASSERT_TRUE(orvane.started());
        // Up: the settings window shows, and the bridge is made once the bus is checked; a named program would run
        // as the bridge is made.
        const std::string said = "Orvane: " + route.said + "; the toolkit's accessibility bridge is off";
        const std::string gtkOffSaid = "Orvane: GTK's accessibility bridge is off: the accessibility bus is not a socket "
                                       "file it can be pointed at";
        const auto decided = [&] {
            if (!route.registry) return testing::readFile(log).find(said) != std::string::npos;
            return route.registry->connectionsOf(orvane.pid()) == route.toolkits.size() &&
                   (route.toolkits.count("gtk") != 0 || testing::readFile(log).find(gtkOffSaid) != std::string::npos);
        };
        const auto windowShows = [&] { return !testing::ProgramWindows::managed(dpy, orvane.pid()).empty(); };
        if (route.embedHeld) {
            // Once the toolkit has asked the registry to embed the program, the program answers a screen reader on
            // that connection while the registry holds the question: its main thread waits for no answer of the
            // registry's, which the toolkit would have waited for until the D-Bus library gave up on it (25 seconds).
            ASSERT_TRUE(testing::eventually([&] { return !route.registry->callersOf(orvane.pid()).empty(); }))
                << testing::readFile(log);
            const auto callers = route.registry->callersOf(orvane.pid());
            EXPECT_TRUE(std::any_of(callers.begin(), callers.end(), [&](const std::string& caller) {
                return testing::showsItsRootAt(route.registry->address(), caller, std::chrono::seconds(20));
            })) << testing::readFile(log);
        }
        testing::waitUntil(
            [&] { return std::filesystem::exists(started) || !orvane.isRunning() || (decided() && windowShows()); },
            [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
        EXPECT_FALSE(std::filesystem::exists(started)) << "the named program was started";
        ASSERT_TRUE(orvane.isRunning()) << "the program ended: " << testing::readFile(log);
        EXPECT_TRUE(decided()) << (route.registry ? "the bridges never came to the good bus\n" : "")
                               << testing::readFile(log);
        if (route.registry) {
            EXPECT_EQ(testing::toolkitsOn(route.registry->address(), orvane.pid()), route.toolkits);
            EXPECT_EQ(testing::readFile(log).find("GTK's accessibility bridge is off") == std::string::npos,
                      route.toolkits.count("gtk") != 0)
                << testing::readFile(log);
        }
        EXPECT_EQ(testing::readFile(log).find("Couldn't connect to accessibility bus"), std::string::npos)
            << testing::readFile(log);
        EXPECT_TRUE(windowShows()) << "no window ever showed";
        std::filesystem::remove(started);
    }
}

// Another user's folder at the place of GTK's link in earlier builds (/tmp/orvane-accessibility-<pid>, named for the
// program's process before it starts), with a bus there that takes connections and never answers, as the bus of a
// program that another user ran there first would. Where the user's runtime folder can't have the link (there is
// none, or it is another user's), the link goes to the user's cache folder, never there: the window shows, nothing
// connects to that bus, and with accessibility on both bridges come to the good bus. Where no folder of the user's
// alone can be had, GTK's bridge stays off saying why.
TEST_F(ToolkitAccessibilityEndToEnd, NoBridgeLooksWhereAnotherUserCanMakeEntries) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make folders of another user's";
    // Folders of the account for nobody, as a start may be given for its runtime and cache folders.
    constexpr uid_t kNobody = 65534;
    const auto othersRuntime = folder.path() / "others-runtime", othersCache = folder.path() / "others-cache";
    for (const auto& others : {othersRuntime, othersCache}) {
        std::filesystem::create_directory(others);
        ASSERT_EQ(::chown(others.c_str(), kNobody, kNobody), 0);
    }

    const std::string noFolder = "Orvane: GTK's accessibility bridge is off: no folder of the user's alone can hold "
                                 "its link";
    struct Case {
        const char* name;
        std::string runtime; // XDG_RUNTIME_DIR, unset when empty
        std::string cache;   // XDG_CACHE_HOME, the home's cache folder when empty
        bool accessibility;  // whether the desktop has it on
        std::string said;    // what the log says, where no bridge comes to the good bus
        std::multiset<std::string> toolkits = kBothToolkits;
    };
    const Case cases[] = {
        {"no runtime folder", {}, {}, true, {}},
        {"another user's runtime folder", othersRuntime, {}, true, {}},
        {"another user's runtime and cache folders", othersRuntime, othersCache, true, noFolder, {"Qt"}},
        {"no runtime folder, accessibility off", {}, {}, false, {}, {}},
    };
    int next = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<testing::StandInAccessibilityBus> launcher;
        if (row.accessibility) {
            launcher = std::make_unique<testing::StandInAccessibilityBus>(session.address(), good.address());
            ASSERT_TRUE(launcher->started());
        }
        const auto home = folder.path() / ("home" + std::to_string(next++));
        const auto log = home / "orvane.log";
        // The program waits for a line here before it runs, its process already named.
        const auto go = folder.path() / ("go" + std::to_string(next));
        ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
        const Descriptor goWriter{::open(go.c_str(), O_RDWR | O_CLOEXEC)};
        ASSERT_GE(goWriter.value, 0);
        const std::string waitsToGo = "[ -n \"$XDG_RUNTIME_DIR\" ] || unset XDG_RUNTIME_DIR; "
                                      "[ -n \"$QT_LINUX_ACCESSIBILITY_ALWAYS_ON\" ] || unset "
                                      "QT_LINUX_ACCESSIBILITY_ALWAYS_ON; read _ < '" +
                                      go.string() + "'; exec \"$0\" \"$@\"";
        const auto program = testing::startSettingsAtHome(
            home, x.display(),
            gtkStart({{"XDG_RUNTIME_DIR", row.runtime},
                      {"XDG_CACHE_HOME", row.cache.empty() ? (home / "cache").string() : row.cache},
                      {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", row.accessibility ? "1" : ""},
                      {"AT_SPI_BUS_ADDRESS", ""},
                      {"DBUS_SESSION_BUS_ADDRESS", session.address()}}),
            {"/bin/sh", "-c", waitsToGo});
        testing::ChildProgram& orvane = *program;
        ASSERT_TRUE(orvane.started());
        const std::filesystem::path planted = "/tmp/orvane-accessibility-" + std::to_string(orvane.pid());
        std::filesystem::remove_all(planted);
        ASSERT_TRUE(std::filesystem::create_directory(planted));
        const std::unique_ptr<const char, void (*)(const char*)> removesPlanted(
            planted.c_str(), [](const char* path) { std::filesystem::remove_all(path); });
        testing::SilentBus silent(planted / "bus");
        ASSERT_FALSE(silent.address().empty());
        ASSERT_EQ(::chown(silent.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(planted.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::write(goWriter.value, "go\n", 3), 3);

        const auto decided = [&] {
            if (!row.said.empty() && testing::readFile(log).find(row.said) == std::string::npos) return false;
            return row.toolkits.empty() || good.connectionsOf(orvane.pid()) == row.toolkits.size();
        };
        // GTK's bridge, once off, stays so.
        const auto gtkOffForGood = [&] {
            return row.toolkits.count("gtk") != 0 &&
                   testing::readFile(log).find("GTK's accessibility bridge is off") != std::string::npos;
        };
        const auto windowShows = [&] { return !testing::ProgramWindows::managed(dpy, orvane.pid()).empty(); };
        EXPECT_TRUE(testing::eventually(
            [&] { return !orvane.isRunning() || gtkOffForGood() || (decided() && windowShows()); }) &&
                    !gtkOffForGood() && windowShows())
            << "the window or the bridges never came\n" << testing::readFile(log);
        ASSERT_TRUE(orvane.isRunning()) << "the program ended: " << testing::readFile(log);
        EXPECT_FALSE(silent.called()) << "a bridge connected to another user's bus";
        if (!row.toolkits.empty()) {
            EXPECT_EQ(testing::toolkitsOn(good.address(), orvane.pid()), row.toolkits);
        }
        EXPECT_EQ(testing::readFile(log).find("GTK's accessibility bridge is off") == std::string::npos,
                  row.toolkits.count("gtk") != 0 || !row.accessibility)
            << testing::readFile(log);
    }
    }

// An accessibility bus whose registry is not there yet when the program starts (one started by the bus as its first
// client asks, at a busy login) is looked at again until the registry answers: both bridges come to it then. And the
// bus is followed: when it goes and another comes at its address (the launcher and the registry restarted, the session
// bus untouched), both bridges come to the new one, where the program's root answers a screen reader's first question.
TEST_F(ToolkitAccessibilityEndToEnd, BothBridgesComeToARegistryThatAnswersLateAndFollowTheBusThatRestarts) {
    const std::string address = "unix:path=" + (folder.path() / "accessibility-bus").string();
    const auto busLog = folder.path() / "accessibility-bus.log";
    auto bus = std::make_unique<testing::BusAt>(address, busLog);
    ASSERT_TRUE(bus->isUp());
    const auto home = folder.path() / "home";
    const auto log = home / "orvane.log";
    const auto program = testing::startSettingsAtHome(
        home, x.display(),
        gtkStart({{"AT_SPI_BUS_ADDRESS", address}, {"DBUS_SESSION_BUS_ADDRESS", session.address()}}));
    testing::ChildProgram& orvane = *program;
    ASSERT_TRUE(orvane.started());
    const auto saidOff = [&] {
        return testing::readFile(log).find("Orvane: the accessibility registry did not answer; the toolkit's "
                                           "accessibility bridge is off") != std::string::npos;
    };
    ASSERT_TRUE(testing::eventually([&] { return saidOff() || !orvane.isRunning(); })) << testing::readFile(log);
    ASSERT_TRUE(orvane.isRunning()) << testing::readFile(log);

    // The registry comes: the two bridges reach it, each on its own connection.
    const auto registryOn = [&] {
        return std::make_unique<testing::StandInService>("org.a11y.atspi.Registry", "org.a11y.atspi.Socket", "Embed",
                                                         true, bus->address());
    };
    auto registry = registryOn();
    ASSERT_TRUE(registry->started());
    EXPECT_TRUE(testing::eventually([&] { return registry->connectionsOf(orvane.pid()) == 2 || !orvane.isRunning(); }))
        << "the bridges did not both come to the registry that answered late\n" << testing::readFile(log);
    EXPECT_EQ(testing::toolkitsOn(bus->address(), orvane.pid()), kBothToolkits);
    EXPECT_NE(testing::readFile(log).find("Orvane: the toolkit's accessibility bridge is on\n"), std::string::npos)
        << testing::readFile(log);

    // The bus goes and another comes at its address.
    registry.reset();
    bus.reset();
    ASSERT_TRUE(testing::eventually([&] {
        return testing::readFile(log).find("Orvane: the accessibility bus went away") != std::string::npos ||
               !orvane.isRunning();
    })) << testing::readFile(log);
    bus = std::make_unique<testing::BusAt>(address, busLog);
    ASSERT_TRUE(bus->isUp());
    registry = registryOn();
    ASSERT_TRUE(registry->started());
    EXPECT_TRUE(testing::eventually([&] { return registry->connectionsOf(orvane.pid()) == 2 || !orvane.isRunning(); }))
        << "the bridges did not both come to the bus that came back\n" << testing::readFile(log);
    EXPECT_EQ(testing::toolkitsOn(bus->address(), orvane.pid()), kBothToolkits);
    EXPECT_TRUE(testing::showsItsRootOn(bus->address(), orvane.pid()))
        << "the program's accessible root did not answer on the new bus\n" << testing::readFile(log);
    EXPECT_TRUE(orvane.isRunning()) << testing::readFile(log);
    EXPECT_EQ(testing::readFile(log).find("GTK's accessibility bridge is off"), std::string::npos)
        << testing::readFile(log);
}

// Beside a bus that is another user's, the session bus or the one the launcher names, the program says once that it is
// not used, and neither asks the launcher nor connects there again until something changes: no line of its log comes
// again, and the launcher is not asked again, until the launcher's name has a new owner, whom it asks then. Nothing of
// the program's is ever on that bus.
enum class Theirs { sessionBus, launchersBus };

class AnotherUsersBus : public ::testing::TestWithParam<Theirs> {};

// Long enough for the looks to come many times over at the pace of a bus that does not answer; a wait for what should
// not happen, chosen apart from the patience.
constexpr auto kQuietWindow = std::chrono::seconds(20);

// The first line of `text` that comes more than once; empty when none does.
std::string repeatedLine(const std::string& text) {
    std::set<std::string> seen;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!seen.insert(line).second) return line;
    }
    return {};
}

TEST_P(AnotherUsersBus, IsToldOnceAndNotAskedAgainUntilTheLauncherChanges) {
    if (::geteuid() != 0) GTEST_SKIP() << "only a test run as root can start a bus of another user";
    testing::TestXServer x;
    if (!x.problem().empty()) GTEST_SKIP() << x.problem();
    testing::PrivateBus ours;
    if (ours.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    testing::TempFolder folder;
    testing::TempFolder shared;
    const auto theirs =
        testing::anotherUsersBus("unix:abstract=orvane-test-theirs-" + std::to_string(::getpid()), shared.path());
    ASSERT_TRUE(theirs->isUp()) << testing::readFile(shared.path() / "their-bus.log");
    const bool sessionIsTheirs = GetParam() == Theirs::sessionBus;
    auto launcher = std::make_unique<testing::StandInAccessibilityBus>(ours.address(), theirs->address());
    ASSERT_TRUE(launcher->started());
    const auto home = folder.path() / "home";
    const auto log = home / "orvane.log";
    const auto program = testing::startSettingsAtHome(
        home, x.display(),
        {{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
         {"QT_QPA_PLATFORMTHEME", ""},
         {"AT_SPI_BUS_ADDRESS", ""},
         {"DBUS_SESSION_BUS_ADDRESS", sessionIsTheirs ? theirs->address() : ours.address()}});
    testing::ChildProgram& orvane = *program;
    ASSERT_TRUE(orvane.started());
    // The start's looks are over: the first, and on our session bus the one made as it first answers.
    const std::string off = "; the toolkit's accessibility bridge is off";
    ASSERT_TRUE(testing::eventually([&] {
        return (testing::readFile(log).find(off) != std::string::npos && (sessionIsTheirs || launcher->asked() >= 2)) ||
               !orvane.isRunning();
    })) << testing::readFile(log);
    ASSERT_TRUE(orvane.isRunning()) << testing::readFile(log);

    const int asked = launcher->asked();
    EXPECT_FALSE(testing::waitUntil(
        [&] { return !repeatedLine(testing::readFile(log)).empty() || launcher->asked() != asked; },
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }, kQuietWindow))
        << "asked the launcher " << launcher->asked() - asked << " times more; said again: "
        << repeatedLine(testing::readFile(log)) << "\n" << testing::readFile(log);
    const std::string why = sessionIsTheirs ? "the session bus is not used: it is another user's (user 65534)"
                                            : "the accessibility bus is not used: it is another user's (user 65534)";
    EXPECT_NE(testing::readFile(log).find(why + off), std::string::npos) << testing::readFile(log);
    // Nor does any library inside it (the desktop settings' back-end would follow and write the user's settings there).
    EXPECT_FALSE(testing::isOnTheBus(theirs->address(), orvane.pid())) << "the program joined another user's bus";
    if (sessionIsTheirs) return;

    // The launcher starts again: it is asked.
    launcher.reset();
    launcher = std::make_unique<testing::StandInAccessibilityBus>(ours.address(), theirs->address());
    ASSERT_TRUE(launcher->started());
    EXPECT_TRUE(testing::eventually([&] { return launcher->asked() > 0 || !orvane.isRunning(); }))
        << "the launcher that came was not asked\n" << testing::readFile(log);
    EXPECT_TRUE(orvane.isRunning()) << testing::readFile(log);
}

INSTANTIATE_TEST_SUITE_P(Either, AnotherUsersBus, ::testing::Values(Theirs::sessionBus, Theirs::launchersBus),
                         [](const auto& info) {
                             return info.param == Theirs::sessionBus ? "TheSessionBus" : "TheLaunchersBus";
                         });

} // namespace
} // namespace orvane
