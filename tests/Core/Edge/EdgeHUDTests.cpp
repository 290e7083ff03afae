/*
 * Checks a panel at the screen edge that springs in when a stroke begins, nudges at the end of the
 * range and fades out after a delay. HUDBed builds it on a simulated platform and logs two model
 * values as they change, each with the animation set at that moment. Tests call show, nudgeEndStop
 * and hide, move time on with the simulated scheduler, and compare the log and the panel's
 * visibility at chosen moments.
 */
#include "Core/Edge/EdgeHUD.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

using sim::SimPlatform;

// A HUD on the simulated desktop, recording how the view is told to move.
struct HUDBed {
    explicit HUDBed(bool presents = true)
        : hud({[this](const Rect& frame, EdgeHUDModel&) { return sim.panels->makePanel(frame, OverlayPanels::Level::shade); },
               sim.screens, sim.accessibility, sim.scheduler},
              presents) {
        // The callback reads the animation from the model as the value changes, so the model must
        // have its animation set before the value for the logged pair to be right.
        presented = hud.model().isPresented.observe(
            [this](bool value) { presentChanges.push_back({value, hud.model().presentAnimation}); });
        nudged = hud.model().nudgeY.observe(
            [this](double value) { nudgeChanges.push_back({value, hud.model().nudgeAnimation}); });
    }
    void reduceMotion() { sim.accessibility->set({true, false}); }
    // There is no panel until a show has made one, and that counts as not visible.
    bool visible() const { return hud.panel() && hud.panel()->isVisible(); }

    template <class T>
    struct Change {
        T value;
        EdgeHUDAnimation animation;
        // Lets a test compare a whole log at once, animations included.
        bool operator==(const Change&) const = default;
    };

    SimPlatform sim;
    EdgeHUD hud;
    std::vector<Change<bool>> presentChanges;
    std::vector<Change<double>> nudgeChanges;
    // Declared last and so destroyed first, before the lists their callbacks write to and the
    // model they observe.
    Connection presented, nudged;
};

constexpr Point kOnMain{700, 400};

TEST(EdgeHUD, StandsAtTheEdgeOfTheScreenUnderThePointer) {
    HUDBed bed;
    const Rect secondFrame{{1440, -200}, 1920, 1080};
    // The usable area's middle is -200 + 1050 / 2 = 325, and the right edge is at 1440 + 1920 =
    // 3360. On the main screen the middle is 875 / 2 = 437.5.
    const Rect secondVisible{{1440, -200}, 1920, 1050};
    bed.sim.screens->setScreens({{1, "eDP-1", {{0, 0}, 1440, 900}, {{0, 0}, 1440, 875}, {}},
                                 {2, "HDMI-1", secondFrame, secondVisible, {}}});
    struct Case {
        EdgeSide side;
        Point near;
        Rect frame;
    };
    // y = the usable area's middle − 123, so the 210-point capsule stands centred with 18 points around it.
    const Case cases[] = {
        {EdgeSide::left, kOnMain, {{0, 437.5 - 123}, 92, 246}},
        {EdgeSide::right, kOnMain, {{1440 - 92, 437.5 - 123}, 92, 246}},
        {EdgeSide::left, {2000, 100}, {{1440, 325 - 123}, 92, 246}},
        {EdgeSide::right, {2000, 100}, {{3360 - 92, 325 - 123}, 92, 246}},
        // Off every screen: the main one.
        {EdgeSide::right, {-5000, 0}, {{1440 - 92, 437.5 - 123}, 92, 246}},
    };
    for (const Case& c : cases) {
        // The same HUD goes through all the cases without hiding, so a show while it is up must
        // still move the panel and change the side.
        bed.hud.show(c.side, c.near);
        ASSERT_NE(bed.hud.panel(), nullptr);
        EXPECT_EQ(bed.hud.panel()->frame(), c.frame) << rawValue(c.side) << " " << c.near.x;
        EXPECT_EQ(bed.hud.model().side.get(), c.side);
        EXPECT_TRUE(bed.visible());
    }
    EXPECT_EQ(bed.sim.panels->madeCount(), 1); // built once, moved from screen to screen
}

TEST(EdgeHUD, SpringsInFromSmallOnlyWhenItWasHidden) {
    HUDBed bed;
    bed.hud.show(EdgeSide::right, kOnMain);
    using C = HUDBed::Change<bool>;
    // The value starts out true, so it is first set to false without animation; that gives the
    // spring a small size to start from.
    EXPECT_EQ(bed.presentChanges, (std::vector<C>{{false, EdgeHUDAnimation::none()},
                                                  {true, EdgeHUDAnimation::spring(0.24, 0.84)}}));
    bed.presentChanges.clear();
    bed.hud.show(EdgeSide::right, kOnMain); // already up: nothing moves
    EXPECT_TRUE(bed.presentChanges.empty());
}

TEST(EdgeHUD, HidesAfterTheDelayWithAFadeThenOrdersOut) {
    HUDBed bed;
    bed.hud.show(EdgeSide::left, kOnMain);
    bed.presentChanges.clear();
    bed.hud.hide(0.5);
    bed.sim.scheduler->advance(0.49);
    EXPECT_TRUE(bed.presentChanges.empty());
    // The delay of 0.5 s is up exactly here: the fade begins, and the panel itself stays for now.
    bed.sim.scheduler->advance(0.01);
    using C = HUDBed::Change<bool>;
    EXPECT_EQ(bed.presentChanges, (std::vector<C>{{false, EdgeHUDAnimation::spring(0.2, 0.95)}}));
    bed.sim.scheduler->advance(0.18);
    EXPECT_TRUE(bed.visible()); // still fading
    // The panel goes 0.19 s into the fade, 0.69 s after hide was called.
    bed.sim.scheduler->advance(0.01);
    EXPECT_FALSE(bed.visible());
}

TEST(EdgeHUD, AHideScheduledBeforeANewStrokeNeverHidesIt) {
    HUDBed bed;
    bed.hud.show(EdgeSide::right, kOnMain);
    bed.hud.hide(0.5);
    bed.sim.scheduler->advance(0.3);
    bed.presentChanges.clear();
    bed.hud.show(EdgeSide::right, kOnMain);
    // Long past the 0.5 s delay, so a hide left over from the first stroke would have run by now.
    bed.sim.scheduler->advance(5);
    EXPECT_TRUE(bed.visible());
    EXPECT_TRUE(bed.presentChanges.empty()); // the panel was up: no re-animation

    // A stroke that begins while the capsule fades out: back to full size at once, and the fade never orders out.
    bed.hud.hide(0.5);
    // This is 0.05 s into the fade: isPresented is already false, while the panel is still up.
    bed.sim.scheduler->advance(0.55);
    ASSERT_FALSE(bed.hud.model().isPresented.get());
    bed.presentChanges.clear();
    bed.hud.show(EdgeSide::right, kOnMain);
    using C = HUDBed::Change<bool>;
    // Unlike a show from hidden, there is no false entry and no spring, since the panel never left
    // the screen.
    EXPECT_EQ(bed.presentChanges, (std::vector<C>{{true, EdgeHUDAnimation::none()}}));
    bed.sim.scheduler->advance(5);
    EXPECT_TRUE(bed.visible());
}

TEST(EdgeHUD, NudgesAgainstTheEndAndSpringsBack) {
    HUDBed bed;
    bed.hud.show(EdgeSide::right, kOnMain);
    bed.hud.nudgeEndStop(+1);
    bed.sim.scheduler->advance(0.05);
    bed.hud.nudgeEndStop(+1); // restarts the hold
    // The second nudge came at 0.05 s and holds for 0.09 s, so the return is due at 0.14 s. At
    // 0.13 s the capsule is still held; without the restart it would have gone back at 0.09 s.
    bed.sim.scheduler->advance(0.08);
    EXPECT_EQ(bed.hud.model().nudgeY.get(), -4);
    bed.sim.scheduler->advance(0.01);
    bed.hud.nudgeEndStop(-1);
    bed.sim.scheduler->advance(0.09);
    using C = HUDBed::Change<double>;
    // Three nudges give two trips out and back: the second one found nudgeY at -4 already, so
    // nothing changed. A positive direction moves it to -4, a negative one to 4.
    EXPECT_EQ(bed.nudgeChanges, (std::vector<C>{{-4, EdgeHUDAnimation::spring(0.14, 0.65)},
                                                {0, EdgeHUDAnimation::spring(0.24, 0.72)},
                                                {4, EdgeHUDAnimation::spring(0.14, 0.65)},
                                                {0, EdgeHUDAnimation::spring(0.24, 0.72)}}));
}

TEST(EdgeHUD, ReduceMotionAppearsAtOnceFadesBrieflyAndNeverNudges) {
    HUDBed bed;
    bed.reduceMotion();
    bed.hud.show(EdgeSide::right, kOnMain);
    using C = HUDBed::Change<bool>;
    EXPECT_TRUE(bed.presentChanges.empty()); // presented from the start, no spring
    bed.hud.nudgeEndStop(+1);
    EXPECT_TRUE(bed.nudgeChanges.empty());
    bed.hud.hide(0.5);
    bed.sim.scheduler->advance(0.5);
    EXPECT_EQ(bed.presentChanges, (std::vector<C>{{false, EdgeHUDAnimation::easeOut(0.09)}}));
    // With reduced motion the fade lasts 0.09 s and the panel goes 0.1 s after the fade began,
    // instead of 0.19 s.
    bed.sim.scheduler->advance(0.09);
    EXPECT_TRUE(bed.visible());
    bed.sim.scheduler->advance(0.01);
    EXPECT_FALSE(bed.visible());
}

TEST(EdgeHUD, HideImmediateDropsEverythingPending) {
    HUDBed bed;
    bed.hud.show(EdgeSide::right, kOnMain);
    bed.hud.nudgeEndStop(-1);
    bed.hud.hide(0.5);
    bed.hud.hideImmediate();
    EXPECT_FALSE(bed.visible());
    EXPECT_EQ(bed.hud.model().nudgeY.get(), 0);
    // The nudge's return and the delayed hide were both waiting in the scheduler; a count of zero
    // shows that both were dropped.
    EXPECT_EQ(bed.sim.scheduler->pendingCount(), 0u);
}

TEST(EdgeHUD, WithoutPresentingItKeepsTheModelButNeverMakesAPanel) {
    HUDBed bed(false);
    bed.hud.show(EdgeSide::left, kOnMain);
    bed.hud.nudgeEndStop(1);
    bed.hud.hide(0.5);
    bed.sim.scheduler->advance(1);
    // The side is still recorded, although there is no panel to place.
    EXPECT_EQ(bed.hud.model().side.get(), EdgeSide::left);
    EXPECT_EQ(bed.hud.panel(), nullptr);
    EXPECT_EQ(bed.sim.panels->madeCount(), 0);
    EXPECT_TRUE(bed.nudgeChanges.empty());
}

TEST(EdgeHUD, NoScreenOrNoPanelShowsNothingAndDoesNotCrash) {
    HUDBed bed;
    bed.sim.screens->setScreens({});
    bed.hud.show(EdgeSide::left, kOnMain);
    EXPECT_EQ(bed.hud.panel(), nullptr);
    bed.sim.screens->setScreens({{1, "eDP-1", {{0, 0}, 1440, 900}, {{0, 0}, 1440, 875}, {}}});
    // The screen is back, but now making the panel fails, so show has a place and nothing to put
    // there. The hide calls that follow have to cope with a null panel.
    bed.sim.panels->setUnavailable("no display");
    bed.hud.show(EdgeSide::left, kOnMain);
    bed.hud.hide(0.5);
    bed.sim.scheduler->advance(1);
    bed.hud.hideImmediate();
    EXPECT_EQ(bed.hud.panel(), nullptr);
}

} // namespace
} // namespace orvane
