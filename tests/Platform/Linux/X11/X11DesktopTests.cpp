// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Core/Actions/WindowSnap.hpp"
#include "Core/Knob/Workspace/WindowCycleTarget.hpp"
#include "Core/Knob/Workspace/WindowScaleTarget.hpp"
#include "Platform/Linux/Desktop/DesktopAppIdentity.hpp"
#include "Platform/Linux/Desktop/DesktopTestFolders.hpp"
#include "Platform/Linux/X11/X11InputCapture.hpp"
#include "Platform/Linux/X11/X11ScreenService.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"
#include "Platform/Linux/X11/X11WindowService.hpp"
#include "Platform/Linux/X11/X11Workspace.hpp"

#include "Base/Support/Clock.hpp"

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <glib.h>

#include <algorithm>
#include <future>

namespace orvane::linux_platform {
namespace {

using orvane::testing::eventually;
using orvane::testing::X11TestClients;

// One X server with openbox for the whole suite, and the back-ends on a connection of their own.
class X11DesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        orvane::testing::DesktopTestFolders::shared(); // before GIO reads the data folders
        server_ = new orvane::testing::TestXServer();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        if (!server_->problem().empty()) GTEST_SKIP() << server_->problem();
        connection_ = X11Connection::open(server_->display().c_str());
        ASSERT_TRUE(connection_);
        properties_ = std::make_shared<X11WindowProperties>(connection_);
        watch_ = std::make_shared<X11WindowWatch>(properties_, scheduler_);
        clients_ = std::make_unique<X11TestClients>(*server_);
    }
    void TearDown() override {
        clients_.reset();
        watch_.reset();
    }

    // The frame the window manager gave the window, whatever was asked of it last.
    Rect actualFrame(Window window) {
        return X11WindowService::describe(*properties_, window, X11ScreenService::coordinates(*properties_)).frame;
    }
    // Whether the window manager shows the window maximized in either direction.
    bool isMaximized(Window window) {
        return properties_->hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") ||
               properties_->hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ");
    }

    // The process of the app in front as the workspace tells it; 0 when none.
    static std::int32_t frontPID(const Workspace& workspace) {
        const auto front = workspace.frontmostApp();
        return front ? front->pid : 0;
    }

    // Runs what the back-ends posted to the main thread (through its scheduler or GLib's main context, where
    // launches answer) until `condition` holds (bounded).
    bool pumpUntil(const std::function<bool()>& condition) {
        return eventually([&] {
            scheduler_->runDue();
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            return condition();
        });
    }

    static orvane::testing::TestXServer* server_;
    ManualClock clock_;
    std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>(clock_);
    std::shared_ptr<X11Connection> connection_;
    std::shared_ptr<X11WindowProperties> properties_;
    std::shared_ptr<X11WindowWatch> watch_;
    std::unique_ptr<X11TestClients> clients_;
};

orvane::testing::TestXServer* X11DesktopTest::server_ = nullptr;

TEST_F(X11DesktopTest, ScreensFollowTheWorkArea) {
    X11ScreenService screens(properties_, scheduler_);
    auto list = screens.screens();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].frame, (Rect{{0, 0}, 1280, 800}));
    EXPECT_NE(list[0].displayID, 0u);
    int changes = 0;
    auto connection = screens.observe([&] { ++changes; });

    // A panel along the top edge reserves 30 pixels: the usable area shrinks from the top (y up in the model).
    Display* dpy = clients_->display();
    const Window dock = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1280, 30, 0, 0, 0);
    const Atom dockType = clients_->atom("_NET_WM_WINDOW_TYPE_DOCK");
    XChangeProperty(dpy, dock, clients_->atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dockType), 1);
    const long strut[12] = {0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0};
    XChangeProperty(dpy, dock, clients_->atom("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 12);
    XMapWindow(dpy, dock);
    XSync(dpy, False);
    EXPECT_TRUE(pumpUntil([&] { return screens.screens()[0].visibleFrame == Rect{{0, 0}, 1280, 770}; }));
    EXPECT_TRUE(pumpUntil([&] { return changes > 0; }));
    clients_->close(dock);
    EXPECT_TRUE(pumpUntil([&] { return screens.screens()[0].visibleFrame == Rect{{0, 0}, 1280, 800}; }));
}

// The monitors are kept between readings, and a monitor another program adds or removes moves the model's origin
// for the screens and the pointer alike.
TEST_F(X11DesktopTest, TheKeptMonitorsFollowAMonitorAddedAndRemoved) {
    X11ScreenService screens(properties_, scheduler_);
    auto input = X11Connection::open(server_->display().c_str());
    ASSERT_TRUE(input);
    X11InputCapture capture(input, scheduler_, nullptr, [&screens] { return screens.coordinates(); });
    Display* dpy = clients_->display();
    XTestFakeMotionEvent(dpy, -1, 700, 300, CurrentTime);
    XSync(dpy, False);
    EXPECT_EQ(screens.coordinates().mainScreen, (XRect{0, 0, 1280, 800}));
    EXPECT_EQ(capture.pointerLocation(), (Point{700, 500}));

    // The right half, below a 100-pixel strip, becomes the primary monitor.
    XRRMonitorInfo* added = XRRAllocateMonitor(dpy, 0);
    ASSERT_NE(added, nullptr);
    added->name = clients_->atom("ORVANE-RIGHT");
    added->primary = True;
    added->x = 640;
    added->y = 100;
    added->width = 640;
    added->height = 500;
    added->mwidth = 170;
    added->mheight = 130;
    XRRSetMonitor(dpy, DefaultRootWindow(dpy), added);
    XFree(added);
    XSync(dpy, False);
    EXPECT_TRUE(pumpUntil([&] { return screens.coordinates().mainScreen == XRect{640, 100, 640, 500}; }));
    EXPECT_EQ(capture.pointerLocation(), (Point{60, 300}));
    EXPECT_EQ(screens.screens().front().frame, (Rect{{0, 0}, 640, 500}));

    XRRDeleteMonitor(dpy, DefaultRootWindow(dpy), clients_->atom("ORVANE-RIGHT"));
    XSync(dpy, False);
    EXPECT_TRUE(pumpUntil([&] { return screens.coordinates().mainScreen == XRect{0, 0, 1280, 800}; }));
    EXPECT_EQ(capture.pointerLocation(), (Point{700, 500}));
}

// Any client may write the properties the frames are read from: values near 2^32 are cut to what X can draw.
TEST_F(X11DesktopTest, PropertiesOtherClientsWriteAreReadWithinTheScreensRange) {
    Display* dpy = clients_->display();
    const Window window = clients_->open({0, "orvane", "OrvaneTestClient", 100, 100, 300, 200});
    ASSERT_TRUE(eventually([&] { return properties_->isViewable(window); }));
    const long huge[4] = {0x7fffffff, 0x7fffffff, 0xfffffffe, 0x7fffffff};
    XChangeProperty(dpy, window, clients_->atom("_NET_FRAME_EXTENTS"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(huge), 4);
    const std::string wmClass("orvane\0OrvaneTestClient\0third", 30);
    XChangeProperty(dpy, window, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(wmClass.data()), int(wmClass.size()));
    XSync(dpy, False);
    ASSERT_TRUE(eventually([&] { return properties_->frameExtents(window)[2] == kLargestPixelSpan; }));
    const auto outer = properties_->outerFrame(window);
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->width, int(std::min<std::int64_t>(kPixelLimit, 300 + 2 * kLargestPixelSpan)));
    EXPECT_GE(outer->x, -kPixelLimit);
    const auto info = X11WindowService::describe(*properties_, window, X11ScreenService::coordinates(*properties_));
    EXPECT_EQ(info.frame.width, double(outer->width));
    EXPECT_EQ(properties_->windowClass(window), (std::pair<std::string, std::string>{"orvane", "OrvaneTestClient"}));

    // A work area that reaches past 2^31 leaves the whole screen usable.
    const Window root = DefaultRootWindow(dpy);
    const Atom workArea = clients_->atom("_NET_WORKAREA");
    const auto before = properties_->longs(properties_->root(), workArea, XA_CARDINAL);
    const long area[4] = {0x7fffff00, 0x7fffff00, 0x7fffffff, 0x7fffffff};
    XChangeProperty(dpy, root, workArea, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(area), 4);
    XSync(dpy, False);
    ASSERT_TRUE(eventually([&] {
        const auto now = properties_->longs(properties_->root(), workArea, XA_CARDINAL);
        return !now.empty() && now.front() == 0x7fffff00;
    }));
    const auto monitors = X11ScreenService::monitors(*properties_);
    EXPECT_EQ(monitors.front().workArea, monitors.front().frame);
    std::vector<long> restored(before.begin(), before.end());
    XChangeProperty(dpy, root, workArea, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(restored.data()), int(restored.size()));
    XSync(dpy, False);
    clients_->close(window);
}

TEST_F(X11DesktopTest, NamesTheAppInFrontAndBringsAppsForward) {
    auto entries = std::make_shared<DesktopEntries>(server_->display());
    X11Workspace workspace(properties_, watch_, scheduler_, entries);
    X11WindowService windows(properties_, watch_);
    std::vector<WorkspaceEvent> events;
    auto connection = workspace.observe([&](const WorkspaceEvent& e) { events.push_back(e); });

    const pid_t first = clients_->spawnProcess();
    const pid_t second = clients_->spawnProcess();
    const Window known = clients_->open({first, "orvane", "OrvaneTestClient"});
    const Window plain = clients_->open({second, "xterm", "XTerm", 400, 300});
    const Window anonymous = clients_->open({0, "", ""}); // no process, no class

    ASSERT_TRUE(workspace.activate(first));
    ASSERT_TRUE(eventually([&] { return clients_->active() == known; }));
    auto front = workspace.frontmostApp();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->pid, first);
    EXPECT_EQ(front->bundleID, "org.orvane.TestClient");
    EXPECT_EQ(front->name, "Orvane Test Client");
    EXPECT_EQ(front->icon, "/usr/share/icons/test-client.png");
    EXPECT_EQ(front->policy, AppActivationPolicy::regular);

    ASSERT_TRUE(workspace.activate(second));
    ASSERT_TRUE(eventually([&] { return clients_->active() == plain; }));
    EXPECT_EQ(workspace.frontmostApp()->bundleID, "desktop.xterm");
    EXPECT_EQ(workspace.frontmostApp()->name, "XTerm");
    EXPECT_TRUE(pumpUntil([&] {
        return !events.empty() && events.back() == WorkspaceEvent{WorkspaceEvent::Kind::appActivated, second};
    }));

    // A window that names no process belongs to no app the program can tell.
    ASSERT_TRUE(windows.raise(anonymous));
    ASSERT_TRUE(eventually([&] { return clients_->active() == anonymous; }));
    EXPECT_FALSE(workspace.frontmostApp());
    std::vector<std::int32_t> listed;
    for (const RunningApp& app : workspace.runningApps()) listed.push_back(app.pid);
    EXPECT_EQ(listed, (std::vector<std::int32_t>{first, second}));

    EXPECT_TRUE(workspace.hide(second));
    EXPECT_TRUE(eventually([&] { return workspace.app(second)->isHidden; }));
    EXPECT_TRUE(workspace.unhide(second));
    EXPECT_TRUE(eventually([&] { return !workspace.app(second)->isHidden; }));

    // The app quits: its window goes and its process ends.
    events.clear();
    clients_->close(plain);
    clients_->endProcess(second);
    EXPECT_TRUE(pumpUntil([&] {
        return std::count(events.begin(), events.end(), WorkspaceEvent{WorkspaceEvent::Kind::appTerminated, second}) == 1;
    }));
    EXPECT_FALSE(workspace.app(second));
    EXPECT_FALSE(workspace.activate(second));
    EXPECT_FALSE(workspace.hide(second));
}

// The app in front is kept as the desktop changes: once a change is handled, asking for it asks the server nothing,
// and the installed apps read at start, a window that comes to the front, or one that changes its class while in
// front, show in the next answer.
TEST_F(X11DesktopTest, KeepsTheAppInFrontAsTheDesktopChanges) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto entries = std::make_shared<DesktopEntries>(server_->display(), [released] {
        released.wait();
        return DesktopEntries().all();
    });
    entries->keep();
    // A listener of the desktop's changes that runs before the workspace's own hears the new app in front too.
    const Workspace* listened = nullptr;
    std::vector<std::int32_t> frontsHeard;
    const auto earlier = watch_->observe([&] {
        if (listened) frontsHeard.push_back(frontPID(*listened));
    });
    X11Workspace workspace(properties_, watch_, scheduler_, entries);
    listened = &workspace;
    const pid_t first = clients_->spawnProcess();
    const pid_t second = clients_->spawnProcess();
    const Window known = clients_->open({first, "orvane", "OrvaneTestClient"});
    clients_->open({second, "orvane", "OrvaneTestClient", 400, 300});
    Display* display = properties_->display();
    // The answer once the changes heard are handled, provided it took no request; none otherwise.
    const auto keptFront = [&]() -> std::optional<RunningApp> {
        const unsigned long next = NextRequest(display);
        auto front = workspace.frontmostApp();
        if (NextRequest(display) != next) return std::nullopt;
        return front;
    };
    const auto shows = [&](std::int32_t pid, const std::string& bundleID, const std::string& name) {
        return pumpUntil([&] {
            const auto front = keptFront();
            return front && front->pid == pid && front->bundleID == bundleID && front->name == name;
        });
    };

    EXPECT_TRUE(workspace.activate(first));
    // Until the installed apps are read, the app goes by its window's class, and what needs them waits for them.
    EXPECT_TRUE(shows(first, DesktopAppIdentity::fromWindowClass("OrvaneTestClient"), "OrvaneTestClient"));
    EXPECT_FALSE(workspace.installedAppsKnown());
    std::optional<InstalledApp> installedOnceKnown;
    workspace.whenInstalledAppsKnown([&] { installedOnceKnown = workspace.installedApp("org.orvane.TestClient"); });
    int readings = 0;
    const auto heardReadings = workspace.observeInstalledApps([&] { ++readings; });
    EXPECT_FALSE(installedOnceKnown);
    release.set_value();
    EXPECT_TRUE(shows(first, "org.orvane.TestClient", "Orvane Test Client"));
    EXPECT_TRUE(pumpUntil([&] { return installedOnceKnown.has_value(); }));
    EXPECT_EQ(installedOnceKnown->name, "Orvane Test Client");
    EXPECT_TRUE(workspace.installedAppsKnown());
    EXPECT_EQ(readings, 1);
    bool ranAtOnce = false;
    workspace.whenInstalledAppsKnown([&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);
    XClassHint renamed{const_cast<char*>("xterm"), const_cast<char*>("XTerm")};
    XSetClassHint(clients_->display(), known, &renamed);
    XSync(clients_->display(), False);
    EXPECT_TRUE(shows(first, "desktop.xterm", "XTerm"));
    ASSERT_TRUE(workspace.activate(second));
    EXPECT_TRUE(shows(second, "org.orvane.TestClient", "Orvane Test Client"));
    ASSERT_FALSE(frontsHeard.empty());
    EXPECT_EQ(frontsHeard.back(), second);

    // A change the server sent that the desktop's reader has not taken yet (another thread holds the display) is in
    // the answer all the same, once another client sees it.
    XLockDisplay(display);
    const bool activated = workspace.activate(first) && eventually([&] { return clients_->active() == known; });
    const auto front = workspace.frontmostApp();
    XUnlockDisplay(display);
    ASSERT_TRUE(activated);
    ASSERT_TRUE(front);
    EXPECT_EQ(front->pid, first);
}

TEST_F(X11DesktopTest, LaunchesDesktopEntriesAndReportsFailures) {
    auto entries = std::make_shared<DesktopEntries>(server_->display());
    X11Workspace workspace(properties_, watch_, scheduler_, entries);
    auto& folders = orvane::testing::DesktopTestFolders::shared();

    EXPECT_EQ(workspace.installedApp("org.orvane.TestClient")->name, "Orvane Test Client");
    EXPECT_FALSE(workspace.installedApp("com.example.Nothing"));
    const auto installed = workspace.installedApps();
    const auto client = std::find_if(installed.begin(), installed.end(),
                                     [](const InstalledApp& app) { return app.bundleID == "org.orvane.TestClient"; });
    ASSERT_NE(client, installed.end());
    EXPECT_EQ(*client, *workspace.installedApp("org.orvane.TestClient"));
    EXPECT_FALSE(workspace.launch("com.example.Nothing", {}, nullptr));
    EXPECT_FALSE(workspace.launch("desktop.missing-program", {}, nullptr));

    std::vector<std::string> results;
    const auto record = [&](const std::string& error) { results.push_back(error); };
    ASSERT_TRUE(workspace.launch("org.orvane.TestClient", {{"/tmp/one file.txt"}, true}, record));
    EXPECT_TRUE(pumpUntil([&] { return results.size() == 1; }));
    EXPECT_EQ(results[0], "");
    EXPECT_EQ(folders.waitForRecord("client"), std::vector<std::string>{"/tmp/one file.txt"});
}

TEST_F(X11DesktopTest, MovesResizesAndStacksWindows) {
    X11WindowService windows(properties_, watch_);
    const pid_t owner = clients_->spawnProcess();
    const Window back = clients_->open({owner, "orvane", "OrvaneTestClient", 100, 100, 300, 200});
    const Window front = clients_->open({owner, "orvane", "OrvaneTestClient", 200, 150, 300, 200});
    const Window fixed = clients_->open({owner, "orvane", "OrvaneTestClient", 600, 100, 200, 100, true});
    // openbox focuses each window it takes on: let it take on all three before the raise, or a late one takes the
    // focus back.
    ASSERT_TRUE(pumpUntil([&] { return windows.windows(owner).size() == 3u && clients_->active() == fixed; }));
    ASSERT_TRUE(windows.raise(front));
    ASSERT_TRUE(eventually([&] { return clients_->active() == front; }));

    EXPECT_EQ(windows.focusedWindow(owner), front);
    EXPECT_TRUE(windows.isMovableAndResizable(front));
    EXPECT_FALSE(windows.isMovableAndResizable(fixed));
    EXPECT_EQ(windows.windows(owner).size(), 3u);

    // The frame includes openbox's decorations and is read back in the model's y-up space.
    const Rect target{{40, 60}, 640, 480};
    EXPECT_TRUE(windows.setFrame(front, target));
    EXPECT_EQ(windows.frame(front), target);
    EXPECT_TRUE(eventually([&] { return actualFrame(front) == target; }));
    EXPECT_EQ(windows.frame(front), target);
    const auto onScreen = windows.onScreenWindows();
    ASSERT_GE(onScreen.size(), 3u);
    EXPECT_EQ(onScreen.front().id, front);
    EXPECT_EQ(onScreen.front().pid, owner);
    EXPECT_EQ(onScreen.front().frame, target);

    // One window placed directly below another.
    ASSERT_TRUE(windows.orderBelow(back, front, nullptr));
    EXPECT_TRUE(eventually([&] {
        auto stack = clients_->stacking();
        auto f = std::find(stack.begin(), stack.end(), front);
        return f != stack.begin() && f != stack.end() && *(f - 1) == back;
    }));

    std::vector<WindowEvent> events;
    auto connection = windows.observe(owner, [&](WindowEvent e) { events.push_back(e); });
    ASSERT_TRUE(windows.raise(back));
    EXPECT_TRUE(pumpUntil([&] { return std::count(events.begin(), events.end(), WindowEvent::focusChanged) > 0; }));
    XIconifyWindow(clients_->display(), back, 0);
    XSync(clients_->display(), False);
    EXPECT_TRUE(pumpUntil([&] { return std::count(events.begin(), events.end(), WindowEvent::minimized) > 0; }));
    clients_->open({owner, "orvane", "OrvaneTestClient"});
    EXPECT_TRUE(pumpUntil([&] { return std::count(events.begin(), events.end(), WindowEvent::created) > 0; }));

    // A window that vanished between two calls is simply gone.
    clients_->close(front);
    EXPECT_FALSE(windows.frame(front));
    EXPECT_FALSE(windows.setFrame(front, target));
    EXPECT_FALSE(windows.raise(front));
    EXPECT_FALSE(windows.isMovableAndResizable(front));
    EXPECT_FALSE(windows.orderBelow(back, front, nullptr));
}

// The window Knobs on a real window manager: the scale is read from and written to the decorated frame, and
// cycling raises the app's windows in turn.
TEST_F(X11DesktopTest, WindowKnobsScaleAndCycleRealWindows) {
    auto workspace = std::make_shared<X11Workspace>(properties_, watch_, scheduler_,
                                                    std::make_shared<DesktopEntries>(server_->display()));
    auto windows = std::make_shared<X11WindowService>(properties_, watch_);
    auto screens = std::make_shared<X11ScreenService>(properties_, scheduler_);
    const pid_t owner = clients_->spawnProcess();
    const Window first = clients_->open({owner, "orvane", "OrvaneTestClient", 100, 100, 300, 200});
    const Window second = clients_->open({owner, "orvane", "OrvaneTestClient", 200, 150, 300, 200});
    ASSERT_TRUE(windows->raise(second));
    ASSERT_TRUE(pumpUntil([&] { return clients_->active() == second && frontPID(*workspace) == owner; }));

    const auto usable = screens->screens().front().visibleFrame;
    WindowScaleTarget scale(workspace, windows, screens);
    const auto before = windows->frame(second);
    ASSERT_TRUE(before);
    EXPECT_EQ(scale.read({}), KnobReadback::value(before->width * 100 / usable.width));
    const auto written = scale.write(60);
    ASSERT_TRUE(written);
    EXPECT_NEAR(*written, 60, 2 * 100 / usable.width);
    const auto scaled = windows->frame(second);
    ASSERT_TRUE(scaled);
    EXPECT_NEAR(scaled->width, usable.width * 0.6, 2);
    EXPECT_NEAR(scaled->height, usable.height * 0.6, 2);
    EXPECT_NEAR(scaled->midX(), usable.midX(), 1);
    EXPECT_NEAR(scaled->midY(), usable.midY(), 1);
    EXPECT_TRUE(eventually([&] { return actualFrame(second) == *scaled; }));
    scale.restore(60);
    EXPECT_EQ(windows->frame(second), before);
    EXPECT_TRUE(eventually([&] { return actualFrame(second) == *before; }));

    WindowCycleTarget cycle(workspace, windows);
    ASSERT_EQ(cycle.read({}), KnobReadback::value(0));
    EXPECT_EQ(cycle.write(1), 1);
    EXPECT_TRUE(eventually([&] { return clients_->active() == first; }));
    cycle.restore(0);
    EXPECT_TRUE(eventually([&] { return clients_->active() == second; }));
}

// Snapping on a real window manager: the decorated frame lands exactly on each half of the usable area and back.
TEST_F(X11DesktopTest, SnapsTheFocusedWindowToEachHalfAndBack) {
    auto windows = std::make_shared<X11WindowService>(properties_, watch_);
    auto screens = std::make_shared<X11ScreenService>(properties_, scheduler_);
    const pid_t owner = clients_->spawnProcess();
    const Window window = clients_->open({owner, "orvane", "OrvaneTestClient", 300, 200, 320, 240});
    ASSERT_TRUE(windows->raise(window));
    ASSERT_TRUE(eventually([&] { return clients_->active() == window; }));

    WindowSnap snap(windows, screens);
    const Rect visible = screens->screens().front().visibleFrame;
    const double mainHeight = screens->screens().front().frame.height;
    const auto original = windows->frame(window);
    ASSERT_TRUE(original);
    using Mode = WindowSnap::Mode;
    for (const Mode mode : {Mode::left, Mode::right, Mode::maximize, Mode::left}) {
        const Rect target = WindowSnap::frame(mode, *original, visible, mainHeight);
        EXPECT_TRUE(snap.snap(mode, owner)) << rawValue(mode);
        EXPECT_EQ(windows->frame(window), target) << rawValue(mode);
        EXPECT_TRUE(eventually([&] { return actualFrame(window) == target; })) << rawValue(mode);
    }
    // Already on the left half: nothing moves, and that is a success.
    EXPECT_TRUE(snap.snap(Mode::left, owner));

    // Centred keeps the size it has (the half), back in the middle of the screen.
    const auto half = windows->frame(window);
    EXPECT_TRUE(snap.snap(Mode::center, owner));
    const Rect centred = WindowSnap::frame(Mode::center, *half, visible, mainHeight);
    EXPECT_TRUE(eventually([&] { return actualFrame(window) == centred; }));

    // A maximized window gives that up and takes the half.
    properties_->sendToWindowManager(window, "_NET_WM_STATE",
                                     {1, long(properties_->atom("_NET_WM_STATE_MAXIMIZED_VERT")),
                                      long(properties_->atom("_NET_WM_STATE_MAXIMIZED_HORZ")), 2, 0});
    ASSERT_TRUE(eventually([&] { return isMaximized(window); }));
    EXPECT_TRUE(snap.snap(Mode::right, owner));
    const Rect right = WindowSnap::frame(Mode::right, *original, visible, mainHeight);
    EXPECT_TRUE(eventually([&] { return !isMaximized(window) && actualFrame(window) == right; }));
    EXPECT_EQ(windows->frame(window), right);

    // A fixed-size window is not offered.
    const Window fixed = clients_->open({owner, "orvane", "OrvaneTestClient", 600, 100, 200, 100, true});
    ASSERT_TRUE(windows->raise(fixed));
    ASSERT_TRUE(eventually([&] { return clients_->active() == fixed; }));
    EXPECT_FALSE(snap.snap(Mode::left, owner));
}

} // namespace
} // namespace orvane::linux_platform
