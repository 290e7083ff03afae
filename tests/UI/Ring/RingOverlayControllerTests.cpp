/*
 * Drives a RingOverlayController from show to release against a simulated platform, a fake cursor
 * and fake panels. Tests call show, end the session with an event or a click, then advance
 * sim.scheduler to reach the delayed panel release; dismiss(true) skips that wait. The fakes
 * record what the controller did, so checks cover panel geometry, cursor hiding and the order of
 * finishing. The last test builds its own controller without a panel factory.
 */
#include "Base/Support/Log.hpp"
#include "Platform/Sim/SimPlatform.hpp"
#include "UI/Ring/RingOverlayController.hpp"
#include "UI/Ring/RingOverlayFakes.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using testing::FakeCursor;
using testing::FakePanels;
using Event = RingSession::Event;

ScreenInfo screen(Rect frame, Rect visible) { return {1, "", frame, visible, {}}; }

struct Overlay : ::testing::Test {
    Overlay() {
        sim.screens->setScreens({screen({{0, 0}, 1440, 900}, {{0, 0}, 1440, 900})});
        overlay = std::make_unique<RingOverlayController>(
            RingPresentation::Collaborators{},
            RingOverlayController::Services{cursor, panels.factory(), sim.platform.screens, sim.platform.accessibility,
                                            sim.platform.scheduler, sim.platform.clock, sim.platform.colorScheme});
        // Samples the cursor inside the callback, because a check made after the event could not
        // tell whether the cursor came back before or after the finish.
        overlay->onFinish = [this] { finishes.push_back(cursor->hidden); };
    }

    RingPresentation& model() { return overlay->model(); }
    // Stamps the event with the generation current at the time of sending, so it is addressed to
    // the Ring now open, even after several shows in one test.
    void send(const Event& event) { model().send(event, model().session().generation()); }
    // A fire: the sixth slice (an Action) picked by its digit.
    void fire() {
        // The digit may end the session by itself; the release is sent only if the session is
        // still live afterwards.
        send(Event::number(6));
        if (model().session().state().isLive()) send(Event::release());
        ASSERT_TRUE(model().closingWithFire().get());
    }

    sim::SimPlatform sim;
    std::shared_ptr<FakeCursor> cursor = std::make_shared<FakeCursor>();
    FakePanels panels;
    // Declared after sim, cursor and panels, so it is destroyed before them.
    std::unique_ptr<RingOverlayController> overlay;
    std::vector<bool> finishes; // whether the cursor was still hidden when each finish arrived
};

TEST_F(Overlay, PlacesAndScalesThePanelAtTheAnchor) {
    overlay->appearance.size = 1.5;
    ASSERT_TRUE(overlay->show({700, 450}, false, {}));
    const auto panel = panels.shown();
    ASSERT_TRUE(panel);
    // At size 1.5 the 680-point panel wants 1020 by 1020, but the screen is 900 high. The width
    // stays 1020, so x is 700 - 510 = 190, while the height is cut to 900 and the content scale
    // drops from 1.5 to 900 / 680, about 1.32.
    EXPECT_EQ(panel->frame, (Rect{{190, 0}, 1020, 900}));
    EXPECT_DOUBLE_EQ(overlay->contentScale(), 900.0 / 680);
    EXPECT_DOUBLE_EQ(panel->scale, 900.0 / 680);
    EXPECT_TRUE(panel->ignoresMouse);
    EXPECT_TRUE(cursor->hidden);

    // Near a corner the panel slides inside the visible area and the Ring stays centred in it.
    overlay->dismiss(true);
    overlay->appearance.size = 1;
    sim.screens->setScreens({screen({{0, 0}, 1440, 900}, {{0, 0}, 1440, 870})});
    ASSERT_TRUE(overlay->show({10, 860}, true, {}));
    // Centred on (10, 860), a 680-point panel would start at (-330, 520). It is clamped to x = 0
    // and y = 870 - 680 = 190, which puts the centre at (340, 530).
    EXPECT_EQ(panels.shown()->frame, (Rect{{0, 190}, 680, 680}));
    EXPECT_EQ(model().anchor(), (Point{340, 530}));
    EXPECT_FALSE(panels.shown()->ignoresMouse) << "click-to-fire mode takes clicks on the panel";
    panels.shown()->onClick();
    EXPECT_FALSE(model().session().state().isLive()) << "the click reached the session: nothing picked, nothing left";
}

TEST_F(Overlay, ReleasesThePanelAfterTheClosingMotion) {
    struct Case {
        bool reduceMotion;
        bool fires;
        double delay;
    };
    // Both flags change the delay: a fire takes longer to close than a cancel, and reduced motion
    // shortens both.
    for (const Case& c : {Case{false, false, 0.26}, Case{false, true, 0.56}, Case{true, false, 0.1},
                          Case{true, true, 0.19}}) {
        SCOPED_TRACE(::testing::Message() << "reduce motion " << c.reduceMotion << ", fire " << c.fires);
        sim.accessibility->set({c.reduceMotion, false});
        // One overlay serves all four cases, so finishes left by the previous case must go before
        // the exact comparison below.
        finishes.clear();
        ASSERT_TRUE(overlay->show({700, 450}, false, {}));
        if (c.fires) {
            fire();
        } else {
            send(Event::cancel());
        }
        // Comparing the whole vector also proves that exactly one finish arrived.
        EXPECT_EQ(finishes, std::vector<bool>{false}) << "the cursor is back before input is given back";
        EXPECT_FALSE(cursor->hidden);
        ASSERT_TRUE(panels.shown());
        // Brackets the release within 5 ms on either side: for 0.26 the panel must be there at
        // 0.255 and gone at 0.265.
        sim.scheduler->advance(c.delay - 0.005);
        EXPECT_TRUE(panels.shown()) << "the closing motion is still playing";
        sim.scheduler->advance(0.01);
        EXPECT_FALSE(panels.shown());
        EXPECT_FALSE(overlay->hasPanel());
    }
}

TEST_F(Overlay, TheRingFollowsTheDesktopsMotionTransparencyAndSchemeAlsoWhileItIsUp) {
    // The first flag is reduced motion, the second reduced transparency.
    sim.accessibility->set({true, false});
    sim.colorScheme->change(ColorScheme::dark);
    ASSERT_TRUE(overlay->show({700, 450}, false, {}));
    // Held across the changes below, so they must reach this same panel while it is up.
    auto panel = panels.shown();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(model().motion().reduceMotion()) << "the calm tuning drives the opening";
    EXPECT_EQ(panel->systemScheme, ColorScheme::dark);
    EXPECT_FALSE(panel->reduceTransparency);

    sim.accessibility->set({false, true});
    EXPECT_FALSE(model().motion().reduceMotion());
    EXPECT_TRUE(panel->reduceTransparency);
    sim.colorScheme->change(ColorScheme::light);
    EXPECT_EQ(panel->systemScheme, ColorScheme::light);
    EXPECT_TRUE(panel->hasContent);
    EXPECT_TRUE(model().session().state().isLive()) << "the Ring goes on as it was";

    // Between Rings only the motion's tuning changes; the next Ring opens in the look of the moment.
    overlay->dismiss(true);
    sim.accessibility->set({true, false});
    EXPECT_TRUE(model().motion().reduceMotion());
    ASSERT_TRUE(overlay->show({700, 450}, false, {}));
    // The last Ring's panel had reduced transparency; the flag was cleared between Rings, so the
    // new one must not carry it over.
    EXPECT_FALSE(panels.shown()->reduceTransparency);
}

TEST_F(Overlay, ARingOpenedWhileTheLastOneClosesKeepsThePanel) {
    ASSERT_TRUE(overlay->show({700, 450}, false, {}));
    fire();
    // Still inside the 0.56 s closing motion of a fire, so the first Ring's release is pending
    // when the second opens.
    sim.scheduler->advance(0.1);
    ASSERT_TRUE(overlay->show({300, 300}, false, {}));
    // Runs well past the moment the first release was due.
    sim.scheduler->advance(1);
    ASSERT_EQ(panels.made.size(), 1u);
    EXPECT_TRUE(panels.shown()) << "the first Ring's release does not take the second Ring's panel";
    // Centred on x = 300, a 680-point panel would start at -40; clamped to 0, its middle lies at
    // 340.
    EXPECT_EQ(panels.shown()->frame.midX(), 340) << "moved to the new anchor";

    // Wake and stop release at once, with the Ring cancelled.
    overlay->dismiss(true);
    EXPECT_FALSE(model().session().state().isLive());
    EXPECT_FALSE(panels.shown());
    EXPECT_FALSE(cursor->hidden);
}

TEST_F(Overlay, CursorFailuresNeverStopTheRing) {
    // Must exist before show, which logs the refused hide.
    ScopedLogCapture log;
    cursor->refuseHide = true;
    ASSERT_TRUE(overlay->show({700, 450}, false, {}));
    EXPECT_TRUE(log.contains("Orvane: Ring opened with the system cursor visible"));
    EXPECT_TRUE(model().session().state().isLive());
    send(Event::cancel());
    EXPECT_EQ(cursor->showAttempts, 0) << "a cursor never hidden is not shown";
    overlay->dismiss(true);

    // A refused show keeps trying at every later restore point.
    cursor->refuseHide = false;
    cursor->refuseShow = true;
    ASSERT_TRUE(overlay->show({700, 450}, false, {}));
    send(Event::cancel());
    EXPECT_TRUE(log.contains("Orvane: cursor restore failed; retaining ownership for cleanup"));
    EXPECT_TRUE(overlay->isCursorHidden());
    // Counted after the cancel's refused attempt, so the increase below can come only from the
    // retry at the release.
    const int attempts = cursor->showAttempts;
    cursor->refuseShow = false;
    sim.scheduler->advance(1); // the delayed release
    EXPECT_GT(cursor->showAttempts, attempts);
    EXPECT_FALSE(cursor->hidden);
    EXPECT_FALSE(overlay->isCursorHidden());
}

TEST_F(Overlay, WithoutAPanelTheRingDoesNotStayOpenUnseen) {
    // The panel factory, accessibility and colour scheme services are null here; the cursor is the
    // fixture's, so the last check shows that a failed show does not leave it hidden.
    auto lonely = std::make_unique<RingOverlayController>(
        RingPresentation::Collaborators{},
        RingOverlayController::Services{cursor, nullptr, sim.platform.screens, nullptr, sim.platform.scheduler,
                                        sim.platform.clock, nullptr});
    EXPECT_FALSE(lonely->show({700, 450}, false, {}));
    EXPECT_FALSE(lonely->model().session().state().isLive());
    EXPECT_FALSE(cursor->hidden);
}

} // namespace
} // namespace orvane
