/*
 * Tests the knobs that act on the app in front: resizing its window, cycling through its windows,
 * and dragging a slider under the pointer. A read comes first and fixes the starting point of a
 * turn, such as the window's frame or the focused window. Writes then work from that point, and
 * restore goes back to it. The simulated windows and input record what was asked of them, so the
 * tests check the effect as well as the returned value.
 */
#include "Core/Knob/Workspace/SliderTarget.hpp"
#include "Core/Knob/Workspace/WindowCycleTarget.hpp"
#include "Core/Knob/Workspace/WindowScaleTarget.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// One app in front on a screen whose usable area is 1,500 × 900 points above a 100-point panel.
class WorkspaceTargetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim.screens->setScreens({{1, "HDMI-1", {{0, 0}, 1500, 1000}, {{0, 100}, 1500, 900}, {}}});
        sim.workspace->addApp({500, "org.example.editor", "Editor", "", "", AppActivationPolicy::regular, false});
        sim.workspace->bringToFront(500);
    }
    // Opens a window owned by app 500, the one SetUp puts in front, and returns the ID the
    // simulation gave it.
    WindowID window(Rect frame, bool minimized = false) {
        return sim.windows->open({0, 500, frame, 0, 1, minimized, false});
    }

    sim::SimPlatform sim;
};

TEST_F(WorkspaceTargetsTest, WindowScaleReadsTheShareAndResizesCentredInTheUsableArea) {
    const Rect original{{100, 200}, 1200, 500};
    const WindowID id = window(original);
    WindowScaleTarget scale(sim.workspace, sim.windows, sim.screens);
    // The share is taken from the width, 1200 of 1500. The height would give about 56.
    EXPECT_EQ(scale.read({}), KnobReadback::value(80));

    EXPECT_EQ(scale.write(60), 60);
    // 60 % of 1500 × 900 is 900 × 540. Half the spare space goes on each side: x = 600 / 2 = 300,
    // y = 100 + 360 / 2 = 280.
    EXPECT_EQ(sim.windows->frame(id), (Rect{{300, 280}, 900, 540}));
    // Releasing at the value already applied asks nothing more of the window.
    const auto requests = sim.windows->frameRequests().size();
    EXPECT_TRUE(scale.commit(60));
    EXPECT_EQ(sim.windows->frameRequests().size(), requests);
    // An odd spare height (900 − 549) is rounded from the screen's top: 175.5 points above becomes 176.
    EXPECT_EQ(scale.write(61), 61);
    // The spare width of 585 puts x at 292.5, rounded to 293. With 176 points above, y is 1000 -
    // 176 - 549 = 275.
    EXPECT_EQ(sim.windows->frame(id), (Rect{{293, 275}, 915, 549}));

    // 60 is the lowest value a write takes, although a read may report less for a small window.
    for (const double refused : {59.0, 101.0, std::nan("")}) EXPECT_EQ(scale.write(refused), std::nullopt);
    scale.restore(60);
    // The frame from before the turn returns exactly, 1200 × 500, and not a 60 % size as the
    // argument might suggest.
    EXPECT_EQ(sim.windows->frame(id), original);
    scale.press();
    // A press fills the usable area and leaves the panel uncovered.
    EXPECT_EQ(sim.windows->frame(id), (Rect{{0, 100}, 1500, 900}));
}

TEST_F(WorkspaceTargetsTest, WindowScaleRefusals) {
    WindowScaleTarget scale(sim.workspace, sim.windows, sim.screens);
    EXPECT_EQ(scale.read({}), KnobReadback::unavailable("No resizable window")); // no window at all

    const WindowID fixed = window({{100, 200}, 600, 400});
    sim.windows->setFixedSize(fixed);
    EXPECT_EQ(scale.read({}), KnobReadback::unavailable("No resizable window"));

    // A window that stops taking sizes mid-turn gets its frame back and the write is refused.
    sim.windows->setFixedSize(fixed, false);
    ASSERT_EQ(scale.read({}), KnobReadback::value(40));
    // Fixing the size after the read makes the resize itself fail, unlike the case above where the
    // read already refuses.
    sim.windows->setFixedSize(fixed);
    EXPECT_EQ(scale.write(80), std::nullopt);
    EXPECT_EQ(sim.windows->frame(fixed), (Rect{{100, 200}, 600, 400}));

    // Once another app is in front, nothing more is written.
    sim.windows->setFixedSize(fixed, false);
    ASSERT_EQ(scale.read({}), KnobReadback::value(40));
    sim.workspace->addApp({600, "org.example.other", "Other", "", "", AppActivationPolicy::regular, false});
    sim.workspace->bringToFront(600);
    // The turn began on app 500's window, so it ends here instead of carrying over to the new app.
    EXPECT_EQ(scale.write(80), std::nullopt);
}

TEST_F(WorkspaceTargetsTest, WindowCycleGoesRoundTheOpenWindows) {
    const WindowID first = window({{0, 100}, 400, 300});
    window({{10, 100}, 400, 300}, true); // minimized: skipped
    const WindowID second = window({{20, 100}, 400, 300});
    const WindowID third = window({{30, 100}, 400, 300});
    // Starting in the middle lets the cases run off both ends of the list.
    sim.windows->focus(second);
    WindowCycleTarget cycle(sim.workspace, sim.windows);
    ASSERT_EQ(cycle.read({}), KnobReadback::value(0));

    struct Case {
        double value;
        WindowID raised;
    };
    // Values count from the window focused at the read, not from the one last raised. With the
    // windows at 0, 1 and 2 and the start at 1, -2 lands on -1 and wraps to 2, and 4 lands on 5
    // and also wraps to 2. 2.5 rounds to 3, a full round back to the second window, yet is
    // returned unrounded.
    for (const Case& c : {Case{1, third}, Case{-2, third}, Case{-1, first}, Case{2.5, second}, Case{4, third}}) {
        EXPECT_EQ(cycle.write(c.value), c.value);
        EXPECT_EQ(sim.windows->focusedWindow(500), c.raised) << c.value;
    }
    cycle.restore(0);
    EXPECT_EQ(sim.windows->focusedWindow(500), second);
}

TEST_F(WorkspaceTargetsTest, WindowCycleNeedsTwoOpenWindowsOfTheAppInFront) {
    WindowCycleTarget cycle(sim.workspace, sim.windows);
    window({{0, 100}, 400, 300});
    // Minimized, so it does not count toward the two windows needed.
    window({{0, 100}, 400, 300}, true);
    EXPECT_EQ(cycle.read({}), KnobReadback::unavailable("Needs two open windows"));
    sim.workspace->quit(500);
    EXPECT_EQ(cycle.read({}), KnobReadback::unavailable("No active app"));
}

TEST_F(WorkspaceTargetsTest, SliderDragsByTheSensitivityStep) {
    OrvaneSettings settings;
    std::uint64_t modifiers = 0;
    sim.eventTaps->setAccessibilityTrusted(true);
    sim.inputCapture->movePointer(Point{300, 400});
    // Settings and modifiers are captured by reference, so the changes made in the loop below
    // reach the slider without building it again.
    SliderTarget slider({sim.workspace, sim.inputCapture, sim.syntheticInput, sim.eventTaps,
                         [&] { return settings; }, [&] { return modifiers; }});

    struct Case {
        DetentSensitivity sensitivity;
        bool vertical;
        bool shift;
        double value;
        Point end;
    };
    // Each row turns on from where the last drag ended.
    const Case cases[] = {
        {DetentSensitivity::coarse, false, false, 3, {342, 400}},
        {DetentSensitivity::coarse, false, true, 2, {341, 400}},
        {DetentSensitivity::fine, false, false, 4, {345, 400}},
        {DetentSensitivity::medium, true, false, 5, {345, 406}},
    };
    ASSERT_EQ(slider.read({}), KnobReadback::value(0));
    Point start{300, 400};
    // A drag covers the change since the last value times the step length. Coarse from 0 to 3
    // moves 3 × 14 = 42 points; with shift, 3 to 2 moves back 1 point; fine from 2 to 4 moves 2 ×
    // 2; medium from 4 to 5 moves 6, along y because the row is vertical.
    for (const Case& c : cases) {
        settings.scrubSensitivity = c.sensitivity;
        settings.verticalScrub = c.vertical;
        modifiers = c.shift ? event_flags::shift : 0;
        EXPECT_EQ(slider.write(c.value), c.value);
        // Stops the test before back() could be called on an empty list.
        ASSERT_FALSE(sim.syntheticInput->drags().empty());
        EXPECT_EQ(sim.syntheticInput->drags().back(), std::make_pair(start, c.end)) << c.value;
        start = c.end;
    }
    // No change, no drag.
    const auto drags = sim.syntheticInput->drags().size();
    EXPECT_EQ(slider.write(5), 5);
    EXPECT_EQ(sim.syntheticInput->drags().size(), drags);
}

TEST_F(WorkspaceTargetsTest, SliderNeedsAnotherAppAndTrust) {
    sim.inputCapture->movePointer(Point{300, 400});
    SliderTarget slider({sim.workspace, sim.inputCapture, sim.syntheticInput, sim.eventTaps,
                         [] { return OrvaneSettings{}; }, [] { return std::uint64_t{0}; }});
    // App 500 is in front here, so missing trust alone makes the read fail.
    sim.eventTaps->setAccessibilityTrusted(false);
    EXPECT_EQ(slider.read({}), KnobReadback::unavailable("Open over a draggable control"));
    sim.eventTaps->setAccessibilityTrusted(true);
    sim.workspace->addApp({sim.workspace->ownPID(), "app.orvane", "Orvane", "", "", AppActivationPolicy::regular, false});
    // Now trust is given but the program itself is in front, which tests the other condition by
    // itself.
    sim.workspace->bringToFront(sim.workspace->ownPID());
    EXPECT_EQ(slider.read({}), KnobReadback::unavailable("Open over a draggable control"));
}

} // namespace
} // namespace orvane
