/*
 * Checks a dimmer that lays one translucent panel on each screen directly below the front window,
 * using a simulated desktop whose window order can be read back. A test sets a level, changes
 * focus, apps, screens or the compositor, and compares stack() with the order it expects. The
 * level is a percentage from 0 to 90 that becomes the panels' alpha, and 0 takes the panels away.
 * Re-ordering happens at once, while the later settle and order checks run when the simulated
 * scheduler is advanced.
 */
#include "Core/Knob/Display/DimmerKnobTarget.hpp"
#include "Core/Knob/Display/RoomDimmer.hpp"

#include "Platform/Sim/SimOverlayPanels.hpp"
#include "Platform/Sim/SimPlatform.hpp"
#include "Platform/Sim/SimScreenService.hpp"
#include "Platform/Sim/SimWindowService.hpp"
#include "Platform/Sim/SimWorkspace.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvane {
namespace {

constexpr std::int32_t ownPID = 100; // the simulated workspace's own process
constexpr std::int32_t browser = 200;
constexpr std::int32_t editor = 300;

// Two screens; a browser with two windows in front of an editor's window; this program runs too.
class RoomDimmerTest : public ::testing::Test {
protected:
    RoomDimmerTest() {
        screens->setScreens({left, right});
        workspace->addApp({ownPID, "app.orvane", "Orvane", "", "", AppActivationPolicy::accessory, false});
        workspace->addApp({editor, "org.example.editor", "Editor", "", "", AppActivationPolicy::regular, false});
        workspace->addApp({browser, "org.example.browser", "Browser", "", "", AppActivationPolicy::regular, false});
        // A newly opened window lands on top, so this sequence puts browserFront before
        // browserBack and the editor's window last.
        editorWindow = windows->open(window(editor));
        browserBack = windows->open(window(browser));
        browserFront = windows->open(window(browser));
        workspace->bringToFront(browser);
    }

    static WindowInfo window(std::int32_t pid, Rect frame = Rect{{100, 100}, 800, 600}) {
        WindowInfo w;
        w.pid = pid;
        w.frame = frame;
        return w;
    }
    // The on-screen stack, front to back, with the panels shown as 0.
    std::vector<WindowID> stack() const {
        // Panels are windows in the same list, so their IDs are gathered first. Showing each as 0
        // lets a test state where the panels sit without caring which of the two comes first.
        std::set<WindowID> panels;
        for (const auto& s : screens->screens())
            if (const auto* p = dimmer->panel(s.displayID)) panels.insert(p->windowID());
        std::vector<WindowID> ids;
        for (const auto& w : windows->onScreenWindows()) ids.push_back(panels.contains(w.id) ? 0 : w.id);
        return ids;
    }
    // True when every connected screen has a panel and it is visible; a missing panel counts as
    // hidden.
    bool panelsVisible() const {
        for (const auto& s : screens->screens())
            if (const auto* p = dimmer->panel(s.displayID); !p || !p->isVisible()) return false;
        return true;
    }

    ScreenInfo left{1, "eDP-1", Rect{{0, 0}, 1440, 900}, Rect{{0, 0}, 1440, 875}, {}};
    ScreenInfo right{5, "HDMI-1", Rect{{1440, 0}, 1920, 1080}, Rect{{1440, 0}, 1920, 1080}, {}};
    sim::SimPlatform sim;
    // These refer to pointers held by sim, so sim has to be declared before them. The dimmer comes
    // after both and is therefore destroyed while its services still exist.
    std::shared_ptr<sim::SimScreenService>& screens = sim.screens;
    std::shared_ptr<sim::SimWindowService>& windows = sim.windows;
    std::shared_ptr<sim::SimWorkspace>& workspace = sim.workspace;
    std::shared_ptr<sim::SimOverlayPanels>& panels = sim.panels;
    std::shared_ptr<RoomDimmer> dimmer =
        RoomDimmer::create({sim.scheduler, screens, panels, workspace, windows, sim.powerEvents, sim.compositor});
    WindowID editorWindow = 0;
    WindowID browserBack = 0;
    WindowID browserFront = 0;
};

TEST_F(RoomDimmerTest, LevelsShowFadeAndRemoveThePanels) {
    int notified = 0;
    const auto watch = dimmer->observe([&](const double&) { ++notified; });
    // A negative level is clamped to 0, which is already the level, so there is neither a
    // notification nor a panel.
    dimmer->set(-5);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(dimmer->panel(1), nullptr);

    dimmer->set(45);
    ASSERT_NE(dimmer->panel(1), nullptr);
    EXPECT_EQ(dimmer->panel(1)->alpha(), 0.45);
    EXPECT_EQ(dimmer->panel(5)->frame(), right.frame);
    // Setting the same level again is not announced, which keeps the count at 1.
    dimmer->set(45);
    EXPECT_EQ(notified, 1);
    // 120 is clamped to 90, so even the strongest dimming leaves an alpha of 0.9 and the desktop
    // faintly visible.
    dimmer->set(120);
    EXPECT_EQ(dimmer->level(), 90);
    EXPECT_EQ(dimmer->panel(5)->alpha(), 0.9);
    // NaN counts as 0. Going to 0 must release everything the dimmer holds: its panels, its
    // observers of the workspace, screens and windows, and its timers.
    dimmer->set(std::nan(""));
    EXPECT_EQ(dimmer->level(), 0);
    EXPECT_EQ(dimmer->panel(1), nullptr);
    EXPECT_EQ(workspace->observerCount(), 0u);
    EXPECT_EQ(screens->observerCount(), 0u);
    EXPECT_EQ(windows->observerCount(browser), 0u);
    EXPECT_EQ(sim.scheduler->pendingCount(), 0u);
    // Two screens made two panels; the change from 45 to 90 altered their alpha and made no new
    // ones.
    EXPECT_EQ(panels->madeCount(), 2);
}

TEST_F(RoomDimmerTest, PanelsSitDirectlyBelowTheFrontWindowAndFollowFocus) {
    dimmer->set(50);
    EXPECT_EQ(stack(), (std::vector<WindowID>{browserFront, 0, 0, browserBack, editorWindow}));

    windows->focus(browserBack); // focus inside the app moves the bright spot
    EXPECT_EQ(stack(), (std::vector<WindowID>{browserBack, 0, 0, browserFront, editorWindow}));

    // Focusing raises the editor's window, and the app switch that follows moves the window watch
    // from the browser to the editor.
    windows->focus(editorWindow);
    workspace->bringToFront(editor); // an app switch
    EXPECT_EQ(stack(), (std::vector<WindowID>{editorWindow, 0, 0, browserBack, browserFront}));
    EXPECT_EQ(windows->observerCount(browser), 0u) << "the watch moved to the new front app";
    EXPECT_EQ(windows->observerCount(editor), 1u);

    // Long enough for the delayed passes to run, which would hide panels they found out of place.
    sim.scheduler->advance(1);
    EXPECT_TRUE(panelsVisible()) << "the order check found the panels where they belong";
}

TEST_F(RoomDimmerTest, AFrontAppWithoutAQualifyingWindowDimsEverything) {
    const std::int32_t tiny = 400;
    workspace->addApp({tiny, "org.example.tiny", "Tiny", "", "", AppActivationPolicy::regular, false});
    // A window one unit wide is too thin to be a front window, so the app has nothing to keep
    // bright and the panels go above everything.
    const WindowID sliver = windows->open(window(tiny, Rect{{0, 0}, 1, 400}));
    workspace->bringToFront(tiny);
    dimmer->set(30);
    EXPECT_EQ(stack(), (std::vector<WindowID>{0, 0, sliver, browserFront, browserBack, editorWindow}));
}

TEST_F(RoomDimmerTest, ThisProgramInFrontKeepsVisiblePanelsAndElseDimsBelowTheOtherAppsFrontWindow) {
    dimmer->set(50);
    // Bringing this program forward must not move the bright spot, so panels that are already
    // visible stay below the browser's window.
    workspace->bringToFront(ownPID);
    EXPECT_EQ(stack(), (std::vector<WindowID>{browserFront, 0, 0, browserBack, editorWindow}));
    sim.scheduler->advance(1);

    // Going through 0 discards the old panels. The new ones have no earlier place to keep, so the
    // dimmer looks for the front window among the other apps.
    dimmer->set(0);
    dimmer->set(40); // fresh panels, not yet shown
    EXPECT_EQ(stack(), (std::vector<WindowID>{browserFront, 0, 0, browserBack, editorWindow}));
    EXPECT_EQ(windows->observerCount(browser), 0u) << "this program's own windows are not watched";
}

TEST_F(RoomDimmerTest, WhenTheDesktopRefusesTheOrderThePanelsHide) {
    dimmer->set(50);
    windows->refuseStacking();
    windows->focus(browserBack);
    ASSERT_TRUE(panelsVisible());
    // The settle pass orders again and checks; refused, it orders once more and checks again.
    sim.scheduler->advance(RoomDimmer::settleDelay + RoomDimmer::verifyDelay);
    EXPECT_TRUE(panelsVisible()) << "a panel the desktop raised after ordering it is ordered once more first";
    // This pass is the second failed check and hides the panels. The level stays at 50, so a later
    // re-order can show them without a new set().
    sim.scheduler->advance(RoomDimmer::verifyDelay);
    EXPECT_FALSE(panelsVisible()) << "hidden rather than dimming the focused window";
    EXPECT_EQ(dimmer->level(), 50);

    windows->refuseStacking(false);
    windows->focus(browserFront); // the next re-order shows them again
    EXPECT_EQ(stack(), (std::vector<WindowID>{browserFront, 0, 0, browserBack, editorWindow}));
}

TEST_F(RoomDimmerTest, FocusChangesSettleOnceAndScreensAreFollowed) {
    dimmer->set(50);
    sim.scheduler->advance(1);
    windows->focus(browserBack);
    // The second focus change has to replace the timers of the first, or more than two would be
    // pending.
    windows->focus(browserFront);
    EXPECT_EQ(sim.scheduler->pendingCount(), 2u) << "one settle and one order check";

    screens->setScreens({left});
    EXPECT_EQ(dimmer->panel(5), nullptr);
    // A screen that comes back gets a new panel at the current level, 50, hence an alpha of 0.5.
    screens->setScreens({left, right});
    ASSERT_NE(dimmer->panel(5), nullptr);
    EXPECT_EQ(dimmer->panel(5)->alpha(), 0.5);

    // The count covers three app windows and two panels. Waking and switching spaces must neither
    // add a second set of panels nor lose one.
    const auto before = windows->onScreenWindows().size();
    sim.powerEvents->fire(PowerEvents::Event::didWake);
    workspace->switchSpace();
    EXPECT_EQ(windows->onScreenWindows().size(), before);
    EXPECT_EQ(stack().front(), browserFront);
}

TEST_F(RoomDimmerTest, DroppingTheDimmerTakesItsPanelsAway) {
    dimmer->set(50);
    dimmer.reset();
    // Timers still pending when the dimmer goes must do nothing when they come due. The three
    // windows left are those of the apps.
    sim.scheduler->advance(1);
    EXPECT_EQ(windows->onScreenWindows().size(), 3u);
}

TEST(RoomDimmerWindows, FrontWindowAndOrderCheck) {
    // The defaults describe a window that qualifies: layer 0, fully opaque, 100 by 100. Entries in
    // the list override what they are meant to fail on.
    const auto w = [](WindowID id, std::int32_t pid, int layer = 0, double alpha = 1, Rect frame = {{0, 0}, 100, 100}) {
        WindowInfo info;
        info.id = id;
        info.pid = pid;
        info.layer = layer;
        info.alpha = alpha;
        info.frame = frame;
        return info;
    };
    const std::vector<WindowInfo> list = {w(1, 7, 1),         w(2, 7, 0, 0.01), w(3, 7, 0, 1, {{0, 0}, 1, 50}),
                                          w(4, 7, 0, 1, {{0, 0}, 50, 1}), w(5, 8), w(9, 7), w(6, 7), w(0, 7)};
    // For process 7 the search passes over 1 for its layer, 2 for its alpha, 3 for its width, 4
    // for its height and 5 for its process, and stops at 9. Excluding 9 gives 6, and allowing
    // process 8 as well gives 5, which lies further forward.
    EXPECT_EQ(RoomDimmer::frontWindow(list, {7}, {}), 9u);
    EXPECT_EQ(RoomDimmer::frontWindow(list, {7}, {9}), 6u);
    EXPECT_EQ(RoomDimmer::frontWindow(list, {7, 8}, {}), 5u);
    EXPECT_EQ(RoomDimmer::frontWindow(list, {}, {}), std::nullopt);
    EXPECT_EQ(RoomDimmer::frontWindow(list, {3}, {}), std::nullopt);

    // Order holds when every panel comes after the target in the front-to-back list. 6 follows 9,
    // but 5 precedes it, so one misplaced panel is enough to fail.
    EXPECT_TRUE(RoomDimmer::isOrdered({6}, 9, list));
    EXPECT_FALSE(RoomDimmer::isOrdered({5, 6}, 9, list));
    EXPECT_TRUE(RoomDimmer::isOrdered({5}, 42, list)) << "a target no longer listed";
}

TEST_F(RoomDimmerTest, DimmerKnobTurnsTheLevel) {
    DimmerKnobTarget knob(dimmer);
    EXPECT_EQ(knob.id(), "dimmer");
    EXPECT_FALSE(knob.hasPress());
    EXPECT_EQ(knob.read({}), KnobReadback::value(0));
    // write() returns the level really applied, so 200 comes back as 90 and the Knob can show the
    // limit.
    EXPECT_EQ(knob.write(60), 60);
    EXPECT_EQ(knob.write(200), 90);
    EXPECT_EQ(knob.read({}), KnobReadback::value(90));
    knob.restore(0);
    EXPECT_EQ(dimmer->panel(1), nullptr);
}

TEST_F(RoomDimmerTest, WithoutACompositorTheDimmerIsUnavailableAndKeepsItsLevel) {
    DimmerKnobTarget target(dimmer);
    dimmer->set(40);
    ASSERT_NE(dimmer->panel(1), nullptr);

    // An opaque black panel would hide the desktop: none shows, and the Knob says why.
    sim.compositor->setCompositing(false);
    EXPECT_EQ(dimmer->panel(1), nullptr);
    EXPECT_EQ(target.read({}), KnobReadback::unavailable("Needs a compositing manager"));
    // A refused write returns no value and must leave the stored 40 alone, since the panels are
    // rebuilt from it when compositing returns.
    EXPECT_EQ(target.write(60), std::nullopt);
    EXPECT_EQ(dimmer->level(), 40);

    sim.compositor->setCompositing(true);
    ASSERT_NE(dimmer->panel(1), nullptr);
    EXPECT_EQ(dimmer->panel(1)->alpha(), 0.4);
    EXPECT_EQ(target.read({}), KnobReadback::value(40));
}

} // namespace
} // namespace orvane
