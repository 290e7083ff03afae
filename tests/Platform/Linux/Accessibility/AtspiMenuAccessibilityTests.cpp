#include "Core/Actions/AppMenus.hpp"
#include "Core/Actions/SystemActions.hpp"
#include "Platform/Linux/Accessibility/AtspiMenuAccessibility.hpp"
#include "Platform/Linux/Accessibility/StandInAccessibilityBus.hpp"
#include "Platform/Linux/Accessibility/StandInMenuApp.hpp"
#include "Platform/Linux/Memory/AddressSanitizer.hpp"
#include "Platform/Sim/SimPlatform.hpp"
#include "Support/HelperProcess.hpp"
#include "Support/Patience.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/ServedBusConnection.hpp"
#include "Support/TestXServer.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <glib.h>
#include <malloc.h>
#include <poll.h>

#include <chrono>
#include <thread>

#if ORVANE_ADDRESS_SANITIZER
// The sanitizer's own count of what the program holds (its allocator stands in for the C library's).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace orvane {
namespace {

constexpr const char* registry = "/usr/libexec/at-spi2-registryd";

// The bytes the process holds on its heap now.
std::int64_t heapInUse() {
#if ORVANE_ADDRESS_SANITIZER
    return std::int64_t(__sanitizer_get_current_allocated_bytes());
#else
    return std::int64_t(mallinfo2().uordblks);
#endif
}

// A helper with the given environment added to ours; its standard output comes back through `output`.
struct Child {
    pid_t pid = -1;
    int output = -1;

    Child(const std::vector<std::string>& args, const std::vector<std::string>& env, bool keepOutput) {
        int fds[2] = {-1, -1};
        if (keepOutput && ::pipe2(fds, O_CLOEXEC) != 0) fds[0] = fds[1] = -1;
        pid = testing::startHelper(args, testing::environmentWith(env), {fds[1], -1, {}});
        if (fds[1] >= 0) ::close(fds[1]);
        output = fds[0];
    }
    ~Child() {
        if (pid > 0) testing::endHelper(pid);
        if (output >= 0) ::close(output);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line the child writes; empty when none comes however long the machine needs.
    std::string readLine() {
        std::string line;
        char c;
        pollfd fd{output, POLLIN, 0};
        while (::poll(&fd, 1, int(testing::kPatience.count())) > 0 && ::read(output, &c, 1) == 1) {
            if (c == '\n') return line;
            line += c;
        }
        return line;
    }
};

// The accessibility bus with its registry on a private bus, and the menu window on a private X server.
class AtspiMenuAccessibilityTests : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!server_->problem().empty()) return;
        if (::access(registry, X_OK) != 0) return;
        if (session_->address().empty() || bus_->address().empty()) return;
        const std::string display = "DISPLAY=" + server_->display();
        const std::string session = "DBUS_SESSION_BUS_ADDRESS=" + session_->address();
        const std::string accessibility = "AT_SPI_BUS_ADDRESS=" + bus_->address();
        pointer_ = new testing::StandInAccessibilityBus(session_->address(), bus_->address());
        if (!pointer_->started()) return;
        registry_ = new Child({registry}, {display, session, accessibility}, false);
        // The window finds the accessibility bus through the session, as apps on a desktop do.
        window_ = new Child({MENU_WINDOW},
                            {display, session, "AT_SPI_BUS_ADDRESS=", "QT_QPA_PLATFORM=xcb",
                             "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"},
                            true);
        // This process finds the accessibility bus through the session too, as the program does on a desktop.
        ::unsetenv("AT_SPI_BUS_ADDRESS");
        ::setenv("DBUS_SESSION_BUS_ADDRESS", session_->address().c_str(), 1);
        if (window_->readLine() != "ready") return;
        // The window registers with the accessibility bus once its event loop runs; the stand-in app joins once
        // the registry is surely there.
        ready_ = shows(window_->pid);
        if (!ready_) return;
        standIn_ = new testing::StandInMenuApp(bus_->address());
        standInReady_ = standIn_->started() && shows(::getpid());
    }
    // Whether the menu bar of the app with this process comes to show on the bus.
    static bool shows(std::int32_t pid) {
        return testing::waitUntil([pid] { return !menus().choices({}, pid).empty(); },
                                  [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
    }
    static void TearDownTestSuite() {
        delete standIn_;
        standIn_ = nullptr;
        delete window_;
        delete registry_;
        delete pointer_;
        window_ = registry_ = nullptr;
        pointer_ = nullptr;
    }
    void SetUp() override {
        if (!server_->problem().empty()) GTEST_SKIP() << server_->problem();
        if (::access(registry, X_OK) != 0) GTEST_SKIP() << "at-spi2-core is not installed (no " << registry << ")";
        if (session_->address().empty() || bus_->address().empty()) GTEST_SKIP() << "dbus-daemon did not start";
        ASSERT_TRUE(ready_) << "the test window's menu bar never showed on the accessibility bus";
    }

    // An app in these tests that answers does so at once; on a loaded machine "at once" can take longer than the
    // program gives a real app, so a question waits up to a second here (still well under a walk's deadline).
    static std::shared_ptr<MenuAccessibility> accessibility() {
        static auto shared = std::make_shared<linux_platform::AtspiMenuAccessibility>(std::chrono::seconds(1));
        return shared;
    }
    static AppMenus& menus() {
        static AppMenus menus(accessibility(), std::make_shared<SteadyClock>());
        return menus;
    }
    static std::int32_t pid() { return window_->pid; }

    static inline std::unique_ptr<testing::TestXServer> server_ = std::make_unique<testing::TestXServer>(false);
    static inline std::unique_ptr<testing::PrivateBus> session_ = std::make_unique<testing::PrivateBus>();
    static inline std::unique_ptr<testing::PrivateBus> bus_ = std::make_unique<testing::PrivateBus>();
    static inline testing::StandInAccessibilityBus* pointer_ = nullptr;
    static inline Child* registry_ = nullptr;
    static inline Child* window_ = nullptr;
    static inline bool ready_ = false;
    static inline testing::StandInMenuApp* standIn_ = nullptr;
    static inline bool standInReady_ = false;
};

TEST_F(AtspiMenuAccessibilityTests, ListsUniqueTitlesAtEachLevel) {
    using Choices = std::vector<AppMenus::Choice>;
    EXPECT_EQ(menus().choices({}, pid()), (Choices{{"File", true}, {"Edit", true}}));
    EXPECT_EQ(menus().choices({"File"}, pid()), (Choices{{"New", false}, {"Open Recent", true}, {"Close", false}}));
    EXPECT_EQ(menus().choices({"Edit"}, pid()), (Choices{{"Undo", false}})); // both "Copy" items left out
    EXPECT_TRUE(menus().choices({}, pid() + 100000).empty());
}

TEST_F(AtspiMenuAccessibilityTests, PressesOnlyAnExactEnabledLeaf) {
    EXPECT_FALSE(menus().press({"file", "New"}, pid()));
    EXPECT_FALSE(menus().press({"File", "Close"}, pid()));       // disabled
    EXPECT_FALSE(menus().press({"File", "Open Recent"}, pid())); // opens a submenu
    EXPECT_FALSE(menus().press({"Edit", "Copy"}, pid()));        // ambiguous
    ASSERT_TRUE(menus().press({"File", "New"}, pid()));
    EXPECT_EQ(window_->readLine(), "pressed New");
    ASSERT_TRUE(menus().press({"File", "Open Recent", "Clear"}, pid()));
    EXPECT_EQ(window_->readLine(), "pressed Clear");
}

TEST_F(AtspiMenuAccessibilityTests, AMenuClaimingMillionsOfItemsIsReadOnlyUpToTheCap) {
    ASSERT_TRUE(standInReady_) << "the stand-in app's menu bar never showed on the accessibility bus";
    const int before = standIn_->childReads("/big/menu");
    const auto listed = menus().choices({"Big"}, ::getpid());
    ASSERT_EQ(listed.size(), AppMenus::maxItems);
    EXPECT_EQ(listed.front(), (AppMenus::Choice{"Item 0", false}));
    EXPECT_EQ(listed.back(), (AppMenus::Choice{"Item 199", false}));
    EXPECT_LE(standIn_->childReads("/big/menu") - before, int(AppMenus::maxItems) + 1);
}

TEST_F(AtspiMenuAccessibilityTests, AnAppThatStopsAnsweringIsAskedOnlyUntilTheWalksDeadline) {
    ASSERT_TRUE(standInReady_) << "the stand-in app's menu bar never showed on the accessibility bus";
    // Every question to the sixty items waits out its time-out: asking them all would take many times the
    // deadline, and the walk ends with what it could read (nothing).
    EXPECT_TRUE(menus().choices({"Slow"}, ::getpid()).empty());
    EXPECT_GT(standIn_->questions("/slow/item/"), 0);
    EXPECT_LT(standIn_->questions("/slow/item/"), testing::StandInMenuApp::slowCount);
    EXPECT_FALSE(menus().press({"Slow", "Slow 59"}, ::getpid()));
    EXPECT_LT(standIn_->questions("/slow/item/"), 2 * testing::StandInMenuApp::slowCount);
}

TEST_F(AtspiMenuAccessibilityTests, TheRingsPressReturnsAtOnceAndAPressTheAppNeverAnswersIsToldWhenItEnds) {
    ASSERT_TRUE(standInReady_) << "the stand-in app's menu bar never showed on the accessibility bus";
    sim::SimPlatform sim;
    RunningApp app;
    app.pid = ::getpid();
    app.bundleID = "org.orvane.StandIn";
    app.name = "Stand-in";
    sim.workspace->addApp(app);
    sim.workspace->bringToFront(app.pid);
    const auto queue = std::make_shared<ThreadSerialQueue>("app.orvane.menus");
    SystemActions::Services services;
    services.workspace = sim.workspace;
    services.scheduler = sim.scheduler;
    services.menus = std::make_shared<AppMenus>(accessibility(), std::make_shared<SteadyClock>());
    services.menuQueue = queue;
    const auto notice = std::make_shared<UtilityNotice>(sim.notice, sim.scheduler);
    services.notice = notice;
    services.beep = sim.beep;
    SystemActions actions(services);
    const auto stuck = RingAction::menu(app.bundleID, {"Edit", "Stuck"});
    ASSERT_EQ(actions.unavailableReason(stuck), std::nullopt);

    // The press the app never answers returns at once; its failure is told on the main thread once it has ended.
    EXPECT_EQ(actions.perform(stuck), ActionOutcome::sent());
    EXPECT_FALSE(sim.notice->current());
    testing::waitUntil([&] { return sim.notice->current().has_value(); }, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sim.scheduler->runDue();
    });
    ASSERT_TRUE(sim.notice->current());
    EXPECT_EQ(sim.notice->current()->text, "Menu command no longer available");
    EXPECT_EQ(standIn_->presses(), std::vector<std::string>{"Stuck"});

    notice->hide();
    EXPECT_EQ(actions.perform(RingAction::menu(app.bundleID, {"Edit", "Done"})), ActionOutcome::sent());
    queue->drain();
    sim.scheduler->runDue();
    EXPECT_FALSE(sim.notice->current());
    EXPECT_EQ(standIn_->presses(), (std::vector<std::string>{"Stuck", "Done"}));
    EXPECT_EQ(sim.beep->count(), 1);
}

// Another app floods the bus with accessibility signals about elements of its own, broadcast and sent to the
// reader itself, after the reader has read an app's menus: the reader takes none of them in, reads menus on as
// before, and leaves nothing for the main thread's event loop to do.
TEST_F(AtspiMenuAccessibilityTests, AnotherAppsFloodOfSignalsLeavesMemoryAndTheMainThreadAlone) {
    ASSERT_TRUE(standInReady_) << "the stand-in app's menu bar never showed on the accessibility bus";
    constexpr int broadcast = 100'000;
    constexpr int toTheReader = 20'000;
    const auto edit = menus().choices({"Edit"}, ::getpid());
    ASSERT_FALSE(edit.empty());
    const std::string reader = standIn_->lastAsker();
    ASSERT_FALSE(reader.empty());
    const std::int64_t before = heapInUse();
    {
        testing::ServedBusConnection flooder(bus_->address());
        sd_bus* bus = flooder.bus();
        ASSERT_NE(bus, nullptr);
        const char* name = nullptr;
        ASSERT_GE(sd_bus_get_unique_name(bus, &name), 0);
        const auto send = [&](int i, const char* member, const char* destination) {
            const std::string path = "/flood/" + std::to_string(i);
            sd_bus_message* signal = nullptr;
            ASSERT_GE(sd_bus_message_new_signal(bus, &signal, path.c_str(), "org.a11y.atspi.Event.Object", member), 0);
            if (destination) {
                ASSERT_GE(sd_bus_message_set_destination(signal, destination), 0);
            }
            ASSERT_GE(sd_bus_message_append(signal, "siiv(so)", "showing", 1, 0, "i", 0, name, path.c_str()), 0);
            ASSERT_GE(sd_bus_send(bus, signal, nullptr), 0);
            sd_bus_message_unref(signal);
        };
        for (int i = 0; i < broadcast; ++i) {
            send(i, "StateChanged", nullptr);
            if (i < toTheReader) send(broadcast + i, "ChildrenChanged", reader.c_str());
            // Written as it goes, so the flood waits in the bus and the reader rather than here.
            if (i % 1000 == 0) {
                ASSERT_GE(sd_bus_flush(bus), 0);
            }
        }
        ASSERT_GE(sd_bus_flush(bus), 0);
    }
    // What was sent to the reader waits on its connection until it next asks, and goes as it reads: each read
    // blocks on the bus, so a turn has nothing more to wait for.
    EXPECT_TRUE(testing::waitUntil([&] { return menus().choices({"Edit"}, ::getpid()) == edit; }, [] {}));
    EXPECT_LT(heapInUse() - before, std::int64_t(4) << 20);
    // Nothing of the reader's waits on the main thread's event loop.
    EXPECT_FALSE(g_main_context_iteration(nullptr, FALSE));
}


// An app answers a question for a child with whatever reference it likes. One that names no valid connection or
// object, at the app's root, in its menu bar or among a menu's items, is left out: the reader goes on with the real
// children, and reads and presses as before.
TEST_F(AtspiMenuAccessibilityTests, AChildReferenceTheBusWouldRefuseIsLeftOut) {
    ASSERT_TRUE(standInReady_) << "the stand-in app's menu bar never showed on the accessibility bus";
    using Reference = testing::StandInMenuApp::Reference;
    const std::vector<Reference> broken{
        {"(so)", "not a bus name", "/bar"},
        {"(so)", "org." + std::string(300, 'a'), "/bar"}, // longer than a bus name may be
        {"(so)", "org.1st.app", "/bar"},                  // a part that starts with a digit
        {"(so)", "", "/bar"},
        {"(ss)", ":1.1", "not a path"},
    };
    using Choices = std::vector<AppMenus::Choice>;
    for (const auto& reference : broken) {
        SCOPED_TRACE(reference.signature + " \"" + reference.app + "\", \"" + reference.path + "\"");
        standIn_->breakChildren(reference);
        EXPECT_EQ(menus().choices({"Edit"}, ::getpid()), (Choices{{"Done", false}, {"Stuck", false}}));
        EXPECT_TRUE(menus().press({"Edit", "Done"}, ::getpid()));
        EXPECT_EQ(standIn_->presses().back(), "Done");
    }
    standIn_->breakChildren(std::nullopt);
}

// An app the reader has asked something floods it for a few seconds with 4 KB signals and calls, far more than the
// reader can throw away before an answer is due. The first press after the flood still reaches another app, and the
// reader's memory stays small.
TEST_F(AtspiMenuAccessibilityTests, AFloodSentToTheReaderLeavesTheNextPressToAnotherApp) {
    ASSERT_TRUE(standInReady_) << "the stand-in app's menu bar never showed on the accessibility bus";
    ASSERT_FALSE(menus().choices({"Edit"}, ::getpid()).empty());
    const std::string reader = standIn_->lastAsker();
    ASSERT_FALSE(reader.empty());
    // Sending takes about as long as throwing away, so the reader faces seconds of it on any machine; 300 MB at most.
    const auto floodEnds = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    constexpr int mostMessages = 75'000;
    const std::string filler(4000, 'x');
    const std::int64_t before = heapInUse();
    {
        // A second connection of the app.
        testing::ServedBusConnection flooder(bus_->address());
        sd_bus* bus = flooder.bus();
        ASSERT_NE(bus, nullptr);
        for (int i = 0; i < mostMessages && std::chrono::steady_clock::now() < floodEnds; ++i) {
            sd_bus_message* message = nullptr;
            if (i % 2 == 0) {
                ASSERT_GE(sd_bus_message_new_signal(bus, &message, "/flood", "org.a11y.atspi.Event.Object",
                                                    "StateChanged"),
                          0);
                ASSERT_GE(sd_bus_message_set_destination(message, reader.c_str()), 0);
            } else {
                ASSERT_GE(sd_bus_message_new_method_call(bus, &message, reader.c_str(), "/flood",
                                                         "org.a11y.atspi.Accessible", "GetRole"),
                          0);
                ASSERT_GE(sd_bus_message_set_expect_reply(message, 0), 0);
            }
            ASSERT_GE(sd_bus_message_append(message, "s", filler.c_str()), 0);
            ASSERT_GE(sd_bus_send(bus, message, nullptr), 0);
            sd_bus_message_unref(message);
            if (i % 1000 == 0) {
                ASSERT_GE(sd_bus_flush(bus), 0);
            }
        }
        ASSERT_GE(sd_bus_flush(bus), 0);
    }
    ASSERT_TRUE(menus().press({"File", "New"}, pid()));
    EXPECT_EQ(window_->readLine(), "pressed New");
    EXPECT_LT(heapInUse() - before, std::int64_t(4) << 20);
}

} // namespace
} // namespace orvane
