#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "UI/Ring/Practice/RingPracticeModel.hpp"
#include "UI/Ring/Practice/RingPracticeOutcome.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

using Event = RingSession::Event;

TEST(RingPracticeOutcome, SaysWhatTheLastOutputWouldHaveDone) {
    const Ring& ring = Ring::practice();
    const RingKnob volume = ring.slots()[0].kind.asKnob()->withValue(40);
    const RingKnob timer = ring.slots()[3].kind.asKnob()->withValue(12);
    const RingKnob stranger("zoomSteps", "steps", 3, {0, 10}, 1);
    const RingAction area = *ring.slots()[5].kind.asGroup()->at(1).kind.asAction();
    const struct {
        std::optional<RingOutput> output;
        const char* text;
    } cases[] = {
        {std::nullopt, "Practice only · nothing changes on your computer"},
        {RingOutput::action(*ring.slots()[4].kind.asAction(), 1), "Mic mute would run now"},
        {RingOutput::action(area, 1), "Area would run now"},
        {RingOutput::action(RingAction::system("emptyTrash"), 1), "That action would run now"},
        {RingOutput::knobCommitted(volume, 1), "Volume set to 40%"},
        {RingOutput::knobCommitted(timer, 1), "Wind-Up Timer set to 12 min"},
        {RingOutput::knobCommitted(stranger, 1), "zoomSteps set to +3 steps"},
        {RingOutput::knobPressed(volume, 1), "Volume would mute or unmute now"},
        {RingOutput::cancelled(1), "Cancelled · nothing changed"},
    };
    for (const auto& c : cases) EXPECT_EQ(RingPracticeOutcome::text(ring, c.output), c.text);
}

TEST(RingPracticeModel, TheStageFitsTheAreaButNeverShrinksBelowFourTenths) {
    EXPECT_EQ(RingPracticeModel::stageFit({1200, 900}), 1);
    EXPECT_NEAR(RingPracticeModel::stageFit({500, 300}), 300.0 / 680, 1e-12);
    EXPECT_EQ(RingPracticeModel::stageFit({300, 250}), 0.4);
    EXPECT_EQ(std::lround(680 * RingPracticeModel::stageFit({300, 250})), 272);
}

class RingPracticeLifecycle : public ::testing::Test {
protected:
    void send(const Event& event) { model.send(event, model.session().generation()); }
    bool visible() const { return model.isVisible().get(); }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(5);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(*clock);
    RingPresentation model{{}, scheduler, clock};
};

TEST_F(RingPracticeLifecycle, OpensAtOnceWithClicksFiringAndReopensNineTenthsOfASecondAfterEachEnd) {
    RingAppearance appearance;
    appearance.openStyle = RingConstruction::rise;
    appearance.closeStyle = RingConstruction::snap;
    RingPracticeModel practice(model, Ring::practice(), appearance, scheduler, false);
    practice.shown();
    EXPECT_TRUE(visible());
    EXPECT_TRUE(model.firesOnClick().get());
    EXPECT_EQ(model.anchor(), (Point{0, 0}));
    EXPECT_EQ(model.motion().fluid().openStyle, RingConstruction::rise);
    EXPECT_EQ(model.motion().fluid().closeStyle, RingConstruction::snap);
    EXPECT_EQ(practice.title(), "Everyday · Practice");
    EXPECT_FALSE(practice.letGoIsProminent());

    practice.cancel();
    EXPECT_FALSE(practice.canLetGo());
    EXPECT_FALSE(practice.canCancel());
    EXPECT_EQ(practice.outcomeText(), "Cancelled · nothing changed");
    scheduler->advance(0.88);
    EXPECT_FALSE(visible());
    scheduler->advance(0.03);
    EXPECT_TRUE(visible());
    EXPECT_TRUE(practice.canLetGo());

    // A Ring reopened by hand in the meantime restarts the wait from its own end.
    practice.cancel();
    scheduler->advance(0.5);
    practice.reset();
    practice.cancel();
    scheduler->advance(0.5);
    EXPECT_FALSE(visible());
    scheduler->advance(0.41);
    EXPECT_TRUE(visible());
}

TEST_F(RingPracticeLifecycle, LetGoIsProminentOnlyWhileAKnobTurns) {
    RingPracticeModel practice(model, Ring::practice(), {}, scheduler, false);
    practice.shown();
    send(Event::move(100, 0)); // the Room Dimmer
    send(Event::click());
    send(Event::wheel(3));
    EXPECT_TRUE(practice.letGoIsProminent());
    practice.letGo();
    EXPECT_EQ(practice.outcomeText(), "Room Dimmer set to 3%");
    EXPECT_FALSE(practice.letGoIsProminent());
}

TEST_F(RingPracticeLifecycle, InDemoModeAClosedRingStaysClosedUntilReset) {
    RingPracticeModel practice(model, Ring::practice(), {}, scheduler, true);
    practice.shown();
    practice.cancel();
    scheduler->advance(5);
    EXPECT_FALSE(visible());
    practice.reset();
    EXPECT_TRUE(visible());
}

TEST_F(RingPracticeLifecycle, LosingTheWindowCancelsAndRegainingItReopens) {
    RingPracticeModel practice(model, Ring::practice(), {}, scheduler, false);
    practice.shown();
    practice.windowStateChanged(RingPracticeModel::WindowState::inactive);
    EXPECT_FALSE(visible());
    EXPECT_EQ(practice.outcomeText(), "Cancelled · nothing changed");
    scheduler->advance(2);
    EXPECT_FALSE(visible()) << "no reopen while the window is in the background";
    practice.windowStateChanged(RingPracticeModel::WindowState::key);
    EXPECT_TRUE(visible());

    practice.disappeared();
    EXPECT_FALSE(visible());
    EXPECT_EQ(scheduler->pendingCount(), 0u) << "nothing is left to reopen a Ring for a surface that went away";
}

} // namespace
} // namespace orvane
