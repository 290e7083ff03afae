#include "UI/Panels/QtOverlayPanels.hpp"

// Before the X headers: Xlib defines `Status` as a macro, which the file system's types use as a name.
#include "Platform/Linux/LinuxFileSystem.hpp"

#include "UI/Panels/QtDesktopTest.hpp"

#include "Base/Support/Clock.hpp"
#include "Core/Knob/Display/RoomDimmer.hpp"
#include "Core/Knob/Display/ScreenShade.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Linux/X11/X11CompositorWatch.hpp"
#include "Platform/Linux/X11/X11DisplayGamma.hpp"
#include "Platform/Linux/X11/X11ScreenService.hpp"
#include "Platform/Linux/X11/X11WindowService.hpp"
#include "Platform/Linux/X11/X11Workspace.hpp"
#include "Platform/Sim/SimPowerEvents.hpp"

#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>

#include <gtest/gtest.h>

#include <optional>

namespace orvane::ui {
namespace {

// Real panels on an X server with openbox: Qt draws them on the test's server.
class QtClickThroughPanelTest : public orvane::testing::QtDesktopTest {
protected:
    void SetUp() override {
        QtDesktopTest::SetUp();
        if (IsSkipped()) return;
        connection_ = linux_platform::X11Connection::open(server_->display().c_str());
        ASSERT_TRUE(connection_);
        properties_ = std::make_shared<linux_platform::X11WindowProperties>(connection_);
        watch_ = std::make_shared<linux_platform::X11WindowWatch>(properties_, scheduler_);
        windows_ = std::make_shared<linux_platform::X11WindowService>(properties_, watch_, requests_);
    }

    // Also runs what the back-ends posted to the main thread.
    bool pumpUntil(const std::function<bool()>& condition) {
        return eventually([&] {
            scheduler_->runDue();
            return condition();
        });
    }

    // Asks for the panel below `window` and waits for the window manager's answer: whether it got there.
    bool placedBelow(ClickThroughPanel& panel, Window window) {
        const auto answer = std::make_shared<std::optional<bool>>();
        if (!panel.orderBelow(window, [answer](bool placed) { *answer = placed; })) return false;
        return pumpUntil([&] { return answer->has_value(); }) && **answer;
    }

    // Lets the window manager answer every request made so far, then moves time past the dimmer's settle pass and
    // its order checks (a panel the window manager raised after it was ordered is ordered once more and checked
    // again), each started once the requests before it were answered.
    void passDimmerChecks() {
        for (double delay : {RoomDimmer::settleDelay, RoomDimmer::verifyDelay, RoomDimmer::verifyDelay}) {
            requests_->drain();
            scheduler_->runDue();
            scheduler_->advance(delay);
        }
    }

    // An editor's window behind a browser's focused one, and a room dimmer over them turned to half that orders its
    // panels through `windows`.
    struct Room {
        std::shared_ptr<linux_platform::X11ScreenService> screens;
        Window editor = 0;
        Window browser = 0;
        std::shared_ptr<RoomDimmer> dimmer;
    };
    void dimRoom(const std::shared_ptr<linux_platform::X11WindowService>& windows, Room& room) {
        room.screens = std::make_shared<linux_platform::X11ScreenService>(properties_, scheduler_);
        auto workspace = std::make_shared<linux_platform::X11Workspace>(
            properties_, watch_, scheduler_, std::make_shared<linux_platform::DesktopEntries>(server_->display()));
        room.editor = clients_->open({clients_->spawnProcess(), "editor", "Editor", 600, 300});
        const pid_t browser = clients_->spawnProcess();
        room.browser = clients_->open({browser, "browser", "Browser"});
        ASSERT_TRUE(windows->raise(room.browser));
        ASSERT_TRUE(pumpUntil([&] {
            const auto front = workspace->frontmostApp();
            return clients_->active() == room.browser && front && front->pid == browser;
        }));
        room.dimmer = RoomDimmer::create({scheduler_, room.screens, std::make_shared<QtOverlayPanels>(windows),
                                          workspace, windows, std::make_shared<sim::SimPowerEvents>(), nullptr});
        room.dimmer->set(50);
        // The window manager takes the new panel on in its own time, and raises it as it does: the orders checked
        // here come after that, as the dimmer's settle pass comes after it on a desktop.
        const ClickThroughPanel* panel = room.dimmer->panel(room.screens->screens().front().displayID);
        ASSERT_TRUE(panel);
        const Window id = Window(panel->windowID());
        ASSERT_TRUE(eventually([&] {
            const auto managed = clients_->stacking();
            return std::find(managed.begin(), managed.end(), id) != managed.end();
        }));
    }

    bool isDirectlyBelow(Window window, Window above) {
        auto stack = clients_->stacking();
        auto it = std::find(stack.begin(), stack.end(), above);
        return it != stack.end() && it != stack.begin() && *(it - 1) == window;
    }

    ManualClock clock_;
    std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>(clock_);
    std::shared_ptr<linux_platform::X11Connection> connection_;
    std::shared_ptr<linux_platform::X11WindowProperties> properties_;
    std::shared_ptr<linux_platform::X11WindowWatch> watch_;
    std::shared_ptr<linux_platform::X11WindowService> windows_;
    // Where the window service's requests wait on the window manager.
    std::shared_ptr<ThreadSerialQueue> requests_ = std::make_shared<ThreadSerialQueue>("test.windowRequests");
};

TEST_F(QtClickThroughPanelTest, DimmerPanelSitsDirectlyBelowTheFocusedWindowWithoutTakingFocus) {
    const pid_t owner = clients_->spawnProcess();
    const Window other = clients_->open({owner, "other", "Other", 600, 300});
    const Window target = clients_->open({owner, "target", "Target"});
    ASSERT_TRUE(windows_->raise(target));
    ASSERT_TRUE(eventually([&] { return clients_->active() == target; }));

    QtOverlayPanels panels(windows_);
    EXPECT_EQ(panels.unavailableReason(), "");
    auto panel = panels.makePanel({{0, 0}, 1280, 800}, OverlayPanels::Level::normal);
    ASSERT_TRUE(panel);
    panel->setAlpha(0.45);
    EXPECT_TRUE(placedBelow(*panel, target));
    const Window id = Window(panel->windowID());
    // A busy window manager may still raise a window it has just taken on after it was placed; the dimmer's settle
    // pass orders it again, as here.
    EXPECT_TRUE(eventually([&] { return placedBelow(*panel, target) && isDirectlyBelow(other, id); }));
    EXPECT_EQ(clients_->active(), target);

    // On every desktop, and clicks pass through: its input region is empty.
    EXPECT_TRUE(eventually([&] { return properties_->cardinal(id, "_NET_WM_DESKTOP") == 0xFFFFFFFFul; }));
    int count = -1, ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(clients_->display(), id, ShapeInput, &count, &ordering);
    if (rectangles) XFree(rectangles);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(windows_->frame(id), (Rect{{0, 0}, 1280, 800}));

    // Focus moves to the other window: the panel follows it.
    ASSERT_TRUE(windows_->raise(other));
    ASSERT_TRUE(eventually([&] { return clients_->active() == other; }));
    EXPECT_TRUE(placedBelow(*panel, other));
    EXPECT_TRUE(isDirectlyBelow(id, other));

    panel->orderOut();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(eventually([&] {
        auto shown = windows_->onScreenWindows();
        return std::none_of(shown.begin(), shown.end(), [&](const WindowInfo& w) { return w.id == id; });
    }));
    EXPECT_FALSE(panel->orderBelow(Window(0x7fffff), nullptr)); // a window that is gone
}

TEST_F(QtClickThroughPanelTest, ShadePanelStaysAboveOrdinaryWindows) {
    const pid_t owner = clients_->spawnProcess();
    const Window window = clients_->open({owner, "target", "Target"});
    ASSERT_TRUE(windows_->raise(window));
    ASSERT_TRUE(eventually([&] { return clients_->active() == window; }));

    QtOverlayPanels panels(windows_);
    auto shade = panels.makePanel({{0, 0}, 1280, 800}, OverlayPanels::Level::shade);
    ASSERT_TRUE(shade);
    shade->orderFront();
    const Window id = Window(shade->windowID());
    EXPECT_TRUE(eventually([&] { return !clients_->stacking().empty() && clients_->stacking().back() == id; }));
    EXPECT_TRUE(eventually([&] { return properties_->hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); }));
    // Raising the app's window keeps it below the shade, and the shade never took the focus.
    ASSERT_TRUE(windows_->raise(window));
    EXPECT_TRUE(eventually([&] { return clients_->active() == window; }));
    EXPECT_EQ(clients_->stacking().back(), id);
}

TEST_F(QtClickThroughPanelTest, RoomDimmerKeepsTheFocusedWindowBrightOrHides) {
    Room room;
    ASSERT_NO_FATAL_FAILURE(dimRoom(windows_, room));
    const auto& screens = room.screens;
    const auto& dimmer = room.dimmer;
    const Window editorWindow = room.editor;
    const Window browserWindow = room.browser;
    ASSERT_EQ(screens->screens().size(), 1u);
    const ClickThroughPanel* panel = dimmer->panel(screens->screens().front().displayID);
    ASSERT_TRUE(panel);
    const Window id = Window(panel->windowID());
    // Past the settle pass and the order check: the browser stays bright, the editor behind is dimmed by half.
    passDimmerChecks();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(isDirectlyBelow(id, browserWindow));
    EXPECT_TRUE(isDirectlyBelow(editorWindow, id));
    EXPECT_EQ(clients_->active(), browserWindow);
    // The window manager lists a window it takes on before it maps it.
    std::optional<WindowInfo> own;
    ASSERT_TRUE(eventually([&] {
        const auto shown = windows_->onScreenWindows();
        const auto it = std::find_if(shown.begin(), shown.end(), [&](const WindowInfo& w) { return w.id == id; });
        if (it != shown.end()) own = *it;
        return own.has_value();
    }));
    EXPECT_NEAR(own->alpha, 0.5, 1.0 / 255); // Qt keeps eight bits of opacity

    // The user brings the editor forward: the panel follows it.
    ASSERT_TRUE(windows_->raise(editorWindow));
    EXPECT_TRUE(pumpUntil([&] { return isDirectlyBelow(id, editorWindow) && isDirectlyBelow(browserWindow, id); }));
    passDimmerChecks();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(isDirectlyBelow(id, editorWindow));

    // The browser takes the focus without coming forward, and the window manager stops answering before the panel
    // could move: rather than dim the focused window, the panel goes.
    XSetInputFocus(clients_->display(), browserWindow, RevertToParent, CurrentTime);
    XSync(clients_->display(), False);
    ASSERT_TRUE(eventually([&] { return clients_->active() == browserWindow; }));
    ASSERT_TRUE(server_->pauseWindowManager());
    struct Resume {
        orvane::testing::TestXServer& server;
        ~Resume() { server.resumeWindowManager(); }
    } resume{*server_};
    ASSERT_TRUE(isDirectlyBelow(browserWindow, id)); // the focused window is dimmed at this moment
    EXPECT_TRUE(pumpUntil([&] {
        scheduler_->advance(0.05);
        return !panel->isVisible();
    }));
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(clients_->display(), id, &attributes));
    EXPECT_NE(attributes.map_state, IsViewable);
    EXPECT_EQ(clients_->active(), browserWindow);

    // Once the desktop answers again, the next focus change shows the panel below the new front window.
    server_->resumeWindowManager();
    ASSERT_TRUE(eventually([&] { return !clients_->isManaged(id); }));
    ASSERT_TRUE(windows_->raise(editorWindow));
    // Time moves on meanwhile: a panel mapped anew may be raised by the window manager late, which the settle pass
    // catches. The settle pass looks at the focused window too, so the editor's activation must have landed first.
    EXPECT_TRUE(pumpUntil([&] {
        scheduler_->advance(0.01);
        return panel->isVisible() && isDirectlyBelow(Window(panel->windowID()), editorWindow) &&
               clients_->active() == editorWindow;
    }));
    passDimmerChecks();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(isDirectlyBelow(Window(panel->windowID()), editorWindow));
    EXPECT_EQ(clients_->active(), editorWindow);

    dimmer->set(0);
    EXPECT_EQ(dimmer->panel(screens->screens().front().displayID), nullptr);
}

// The dimmer's restacking waits on the window manager away from the main thread: the request is queued as the dimmer
// turns on, and the order is checked once the window manager has answered, not before.
TEST_F(QtClickThroughPanelTest, RoomDimmerQueuesItsRestackingAndChecksTheOrderOnceAnswered) {
    const auto queue = std::make_shared<InlineSerialQueue>("requests", InlineSerialQueue::Mode::deferred);
    const auto windows = std::make_shared<linux_platform::X11WindowService>(properties_, watch_, queue);
    Room room;
    ASSERT_NO_FATAL_FAILURE(dimRoom(windows, room));
    EXPECT_EQ(queue->pendingCount(), 1u) << "the restacking waits on its queue, not on the main thread";
    const ClickThroughPanel* panel = room.dimmer->panel(room.screens->screens().front().displayID);
    ASSERT_TRUE(panel);
    scheduler_->advance(RoomDimmer::verifyDelay);
    EXPECT_TRUE(panel->isVisible()) << "no answer yet, so no order check";

    // The queue runs (here on the test's thread); the answer starts the check, which finds the order right, or
    // orders once more where the window manager raised the panel after it was placed.
    const Window id = Window(panel->windowID());
    EXPECT_TRUE(eventually([&] {
        queue->drain();
        scheduler_->runDue();
        scheduler_->advance(RoomDimmer::verifyDelay);
        return panel->isVisible() && isDirectlyBelow(id, room.browser) && isDirectlyBelow(room.editor, id);
    }));
    EXPECT_EQ(clients_->active(), room.browser);
}

// A content panel (the Ring's, a slider's gauge) is placed without waiting on the X server and lands where it is put
// each time it is shown again.
TEST_F(QtClickThroughPanelTest, ContentPanelShowsItsWidgetAboveWindowsAndLetsClicksThrough) {
    const pid_t owner = clients_->spawnProcess();
    const Window window = clients_->open({owner, "target", "Target"});
    ASSERT_TRUE(windows_->raise(window));
    ASSERT_TRUE(eventually([&] { return clients_->active() == window; }));
    QtOverlayPanels panels(windows_);
    // Bypassing the window manager, it is the topmost child of the root, above every managed window's frame.
    const auto topmost = [&](Window id) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(clients_->display(), DefaultRootWindow(clients_->display()), &root, &parent, &children, &count);
        const bool top = count > 0 && children[count - 1] == id;
        if (children) XFree(children);
        return top;
    };
    auto content = std::make_unique<QWidget>();
    QWidget* widget = content.get();
    const Rect frame{{1188, 277}, 92, 246};
    auto hud = panels.makeContentPanel(frame, std::move(content));
    ASSERT_TRUE(hud);
    hud->orderFront();
    const Window id = Window(hud->windowID());
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->testAttribute(Qt::WA_TranslucentBackground));
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(clients_->display(), id, &attributes));
    EXPECT_TRUE(attributes.override_redirect);
    EXPECT_TRUE(eventually([&] { return topmost(id); }));
    EXPECT_EQ(windows_->frame(id), frame);
    int count = -1, ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(clients_->display(), id, ShapeInput, &count, &ordering);
    if (rectangles) XFree(rectangles);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(clients_->active(), window);
    hud->orderOut();
    EXPECT_FALSE(hud->isVisible());

    // Shown again elsewhere after the app's window came to the front: above it again, where it was put.
    ASSERT_TRUE(windows_->raise(window));
    const Rect moved{{300, 500}, 92, 246};
    hud->setFrame(moved);
    hud->orderFront();
    EXPECT_EQ(hud->frame(), moved);
    EXPECT_TRUE(eventually([&] { return windows_->frame(id) == moved; }));
    EXPECT_TRUE(eventually([&] { return topmost(id); }));
    EXPECT_EQ(clients_->active(), window);
    hud->orderOut();
}

TEST_F(QtClickThroughPanelTest, WithoutACompositorTheShadeDimsTheColourRampsAndLeavesTheScreenVisible) {
    // The desktop is orange; openbox composites nothing.
    Display* dpy = clients_->display();
    const Window root = DefaultRootWindow(dpy);
    XSetWindowBackground(dpy, root, 0xF07828);
    XClearWindow(dpy, root);
    XSync(dpy, False);
    const auto pixelAt = [&](int x, int y) {
        XImage* image = XGetImage(dpy, root, x, y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
        if (image) XDestroyImage(image);
        return pixel;
    };
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(dpy, root);
    ASSERT_TRUE(resources && resources->ncrtc > 0);
    const RRCrtc crtc = resources->crtcs[0];
    XRRFreeScreenResources(resources);
    const auto topOfRamp = [&] {
        // The program's ramps go over its own connection: a round trip there puts them before this read.
        connection_->checked([] {});
        XRRCrtcGamma* gamma = XRRGetCrtcGamma(dpy, crtc);
        const unsigned short top = gamma && gamma->size ? gamma->red[gamma->size - 1] : 0;
        if (gamma) XRRFreeGamma(gamma);
        return top;
    };
    // Xvfb reports all-zero ramps until someone sets them: they count as the identity, which is what comes back
    // (writing the zeros back would black the screen out on real hardware).
    const unsigned short found = topOfRamp() == 0 ? 65535 : topOfRamp();

    orvane::testing::TempFolder folder;
    auto screens = std::make_shared<linux_platform::X11ScreenService>(properties_, scheduler_);
    auto compositor = std::make_shared<linux_platform::X11CompositorWatch>(connection_, scheduler_);
    ASSERT_FALSE(compositor->isCompositing());
    auto gamma = std::make_shared<linux_platform::X11DisplayGamma>(
        connection_, std::make_shared<linux_platform::LinuxFileSystem>(), folder.path() / "ramps.json");
    auto shade = ScreenShade::create(screens, std::make_shared<QtOverlayPanels>(windows_), {compositor, gamma});
    const std::uint32_t display = screens->screens().front().displayID;

    // The ramps change on the gamma's own queue, a moment after each step.
    shade->set(0.5, display);
    EXPECT_TRUE(eventually([&] { return topOfRamp() == 32768; })) << "the ramp, as found the identity, scaled to half";
    EXPECT_EQ(shade->panel(display), nullptr);
    EXPECT_EQ(pixelAt(640, 400), 0xF07828u) << "no black panel over the desktop";

    // Cleared: the ramps as found, exactly.
    shade->set(0, display);
    EXPECT_TRUE(eventually([&] { return topOfRamp() == found; }));
    shade->set(0.25, display);
    EXPECT_TRUE(eventually([&] { return topOfRamp() != found; }));
    shade.reset();
    EXPECT_TRUE(eventually([&] { return topOfRamp() == found; })) << "given back as the shade goes";
    EXPECT_TRUE(eventually([&] { return !std::filesystem::exists(folder.path() / "ramps.json"); }));
}

} // namespace
} // namespace orvane::ui
