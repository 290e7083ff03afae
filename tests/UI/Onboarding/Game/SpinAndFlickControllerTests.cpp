/*
 * Plays the three-goal Ring practice game on a hand-turned clock and checks scoring, countdown,
 * haptics, sound and page lifecycle without real waiting. Session events go into the controller's
 * presentation; a click or a set value closes the Ring, counts towards the current goal, and is
 * followed by a reopen on the scheduler. Time stands still until a test advances the scheduler, so
 * two outputs in a row need that reopen waited out between them. A run needs appeared() and then
 * start(). Some tests build a second controller from options(), which shares the scheduler,
 * haptics and completion counters with the fixture's own.
 */
#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Platform/Sim/SimHaptics.hpp"
#include "UI/Onboarding/Game/SpinAndFlickController.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane {
namespace {

using Event = RingSession::Event;

// Asks for every sound; none is heard.
class SilentCues final : public RingCuePlayer {
public:
    void playTick(double, double) override {}
    void play(RingSoundCue, double) override {}
    void warmUp() override {}
};

// The page's controller on a manual clock and scheduler, with the practice Ring driven by session events as the
// stage sends them: slot 0 is Volume, slot 3 the Wind-Up Timer (25 min), slot 4 Mic mute, slot 6 Dark Mode.
class SpinAndFlickControllerTest : public ::testing::Test {
protected:
    // These two hooks are set once the controller exists, so nothing it does while being built is
    // counted. They belong to the fixture's controller alone: a controller a test makes from
    // options() adds to completions and dones but not to changes or replacements.
    SpinAndFlickControllerTest() {
        controller.onChange = [this] { ++changes; };
        controller.onPresentationReplaced = [this] { ++replacements; };
    }

    SpinAndFlickController::Options options() {
        SpinAndFlickController::Options o;
        o.scheduler = scheduler;
        o.clock = clock;
        o.haptics = haptics;
        o.audio = cues;
        o.palette = RingPalette::amber;
        o.onComplete = [this] { ++completions; };
        o.onDone = [this] { ++dones; };
        return o;
    }

    // Asks the controller again on each call, because setSoundOn() puts a new presentation in
    // place of the old one. A reference kept across that change would still name the old Ring.
    RingPresentation& ring() { return controller.presentation(); }
    // An event carries the generation of the session it is meant for. Reading it at the moment of
    // sending makes the event belong to the current opening of the Ring, even after a reopen.
    void send(const Event& event) { ring().send(event, ring().session().generation()); }
    // Slots lie 45° apart on a circle of radius 100, with sine on x and cosine on y, so slot 0 is
    // (0, 100) and the angle grows towards positive x. Slot 6 is 270°, about (-100, 0); slot 3 is
    // 135°, about (70.7, -70.7).
    static Point slot(int index) {
        const double a = index * 45 * std::numbers::pi / 180;
        return {std::sin(a) * 100, std::cos(a) * 100};
    }
    // Picks an Action: the move makes the slot the current one and the click fires it. On a closed
    // Ring both are ignored.
    void fire(int index) {
        send(Event::move(slot(index)));
        send(Event::click());
    }
    // Rests on a Knob's slot, scrolls `detents` and clicks to set it (the stage lets the Knob go on that click).
    void dial(int index, double detents) {
        send(Event::move(slot(index)));
        send(Event::wheelStarted());
        send(Event::detents(detents));
        send(Event::release());
    }
    // The three goals, a Ring apart: Dark Mode, Volume 50 → 25, the timer 25 → 20.
    void win(double spacing = 1) {
        fire(6);
        // The spacing has to be at least the 0.65 s reopen delay, or the next dial would meet a
        // closed Ring and score nothing. The default of 1 s leaves room.
        scheduler->advance(spacing);
        dial(0, -25);
        scheduler->advance(spacing);
        dial(3, -5);
    }
    // Counts what was recorded since the last taps->clear(), so a caller clears first to measure a
    // single step.
    long alignmentTaps() const {
        return std::count_if(taps->taps().begin(), taps->taps().end(),
                             [](const auto& tap) { return tap.pattern == HapticPattern::alignment; });
    }

    // Members are built in the order written, and the order matters: the scheduler takes *clock,
    // the driver takes the taps, and options() reads all of them.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(*clock);
    std::shared_ptr<sim::SimHaptics> taps = std::make_shared<sim::SimHaptics>(clock);
    std::shared_ptr<HapticDriver> haptics = std::make_shared<HapticDriver>(taps);
    // A real object rather than null, so that the Ring starts with audio and the sound switch has
    // something to take away and give back.
    std::shared_ptr<SilentCues> cues = std::make_shared<SilentCues>();
    int completions = 0;
    int dones = 0;
    int changes = 0;
    int replacements = 0;
    // Has to stay last. options() copies the pointers above, which must be filled by then, and its
    // callbacks write to the counters. Being last also means it is destroyed first, while those
    // counters still exist.
    SpinAndFlickController controller{options()};
};

TEST_F(SpinAndFlickControllerTest, BeforeTheFirstStartTheRingWaitsUnderTheStartCard) {
    controller.appeared();
    EXPECT_TRUE(ring().isVisible().get()) << "open in the stage, dimmed";
    EXPECT_TRUE(ring().firesOnClick().get());
    EXPECT_FALSE(controller.running());
    EXPECT_EQ(controller.clockText(), "0:45");
    EXPECT_FALSE(controller.clockIsUrgent());
    EXPECT_EQ(controller.clockAccessibilityLabel(), "45 seconds left, 0 of 3 done");
    EXPECT_EQ(controller.goalText(), "Flick to Dark Mode and click");
    EXPECT_EQ(controller.resultLine(), "");
    EXPECT_EQ(controller.overlayDim(), 0.18);
    EXPECT_EQ(controller.palette(), RingPalette::amber);
    EXPECT_EQ(controller.stageAppearance().palette, RingPalette::amber);
    scheduler->runDue(); // the sound output's wake-up, just after the Ring opened
    EXPECT_EQ(scheduler->pendingCount(), 0u) << "nothing ticks before a run";
    scheduler->advance(60);
    EXPECT_EQ(controller.clockText(), "0:45");
}

TEST_F(SpinAndFlickControllerTest, AHitShowsTheCheckAndTheNextGoalAndTheRingReopensAMomentLater) {
    controller.appeared();
    controller.start();
    EXPECT_TRUE(controller.running());
    fire(6);
    EXPECT_TRUE(controller.showsHit());
    EXPECT_EQ(controller.game().completed(), 1);
    EXPECT_EQ(controller.goalText(), "Rest on Volume, then pick 25");
    EXPECT_FALSE(ring().isVisible().get()) << "the firing click closed it";
    // 0.6 s and then 0.1 s more bracket the 0.65 s delay: still closed with the check showing at
    // 0.6, open with the check gone at 0.7.
    scheduler->advance(0.6);
    EXPECT_FALSE(ring().isVisible().get());
    EXPECT_TRUE(controller.showsHit());
    scheduler->advance(0.1);
    EXPECT_TRUE(ring().isVisible().get());
    EXPECT_FALSE(controller.showsHit());

    // A wrong Action or a wrong value clears the check at once and changes no goal; the Ring still reopens.
    for (const auto& wrong : {std::function<void()>([&] { fire(4); }), std::function<void()>([&] { dial(0, -20); })}) {
        fire(6);
        ASSERT_FALSE(ring().isVisible().get());
        wrong();
        EXPECT_FALSE(controller.showsHit());
        EXPECT_EQ(controller.game().completed(), 1);
        scheduler->advance(0.65);
        EXPECT_TRUE(ring().isVisible().get());
    }
}

TEST_F(SpinAndFlickControllerTest, EachNewOutputRestartsTheWait) {
    controller.appeared();
    controller.start();
    fire(6);
    scheduler->advance(0.5);
    send(Event::move(slot(4))); // no output: the Ring is closed
    dial(0, -25);               // ignored too: nothing is open to dial
    EXPECT_EQ(controller.game().completed(), 1);
    // 0.5 + 0.15 = 0.65 s since the hit. The Ring opens on time, so the ignored events in between
    // did not push the reopen back.
    scheduler->advance(0.15);
    ASSERT_TRUE(ring().isVisible().get());
    // Mic mute is not the goal, but it is still an output: it closes the Ring and starts a reopen
    // wait of its own.
    fire(4);
    scheduler->advance(0.4);
    fire(6); // the Ring is closed: no output, the first wait stands
    // 0.4 + 0.25 = 0.65 s, counted from the Mic mute click and not from the ignored click at 0.4
    // s.
    scheduler->advance(0.25);
    EXPECT_TRUE(ring().isVisible().get());
}

TEST_F(SpinAndFlickControllerTest, TheLastGoalWinsOnceWithOneHapticAndStopsEverything) {
    for (const HapticStrength strength : {HapticStrength::medium, HapticStrength::off}) {
        // A fresh controller for each strength, so the second pass starts with no goals met. The
        // haptic driver and completions are shared, which is why both are set again here.
        SpinAndFlickController game(options());
        haptics->setStrength(strength);
        completions = 0;
        game.appeared();
        game.start();
        RingPresentation& practice = game.presentation();
        const auto step = [&](const Event& e) { practice.send(e, practice.session().generation()); };
        // The alignment taps of a Knob's commit, first one that only meets a goal, then the one that wins.
        const auto commitTaps = [&](int index, double detents) {
            step(Event::move(slot(index)));
            step(Event::wheelStarted());
            step(Event::detents(detents));
            // Cleared just before the release, so taps from moving and turning are left out and
            // only the commit itself is measured.
            taps->clear();
            step(Event::release());
            return alignmentTaps();
        };
        step(Event::move(slot(6)));
        step(Event::click());
        scheduler->advance(3);
        const long plainCommit = commitTaps(0, -25);
        EXPECT_EQ(completions, 0);
        scheduler->advance(3);
        const long winningCommit = commitTaps(3, -5);
        EXPECT_EQ(completions, 1);
        // Setting a Knob may tap by itself, so the plain commit is taken off to leave what winning
        // adds: one tap at medium strength, none with haptics off.
        EXPECT_EQ(winningCommit - plainCommit, strength == HapticStrength::off ? 0 : 1) << "one alignment haptic";
        EXPECT_FALSE(game.running());
        EXPECT_EQ(game.goalText(), "All three complete!");
        // The hits fall at 0, 3 and 6 s after the start, so the run took 6 s and 45 - 6 = 39 s
        // stay on the clock.
        EXPECT_EQ(game.resultLine(), "All three in 6s");
        EXPECT_EQ(game.overlayDim(), 0.34);
        EXPECT_EQ(game.clockText(), "0:39");
        EXPECT_EQ(game.clockAccessibilityLabel(), "39 seconds left, 3 of 3 done");
        // Waits out the full reopen delay before looking, since a Ring still closed any earlier
        // would prove nothing. Work can still be scheduled right after a win, so the pending count
        // is also read after this wait.
        scheduler->advance(0.65);
        EXPECT_FALSE(practice.isVisible().get()) << "a won run does not reopen the Ring";
        EXPECT_EQ(scheduler->pendingCount(), 0u) << "no clock ticks after a win";
        scheduler->advance(60);
        EXPECT_EQ(game.clockText(), "0:39");
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(SpinAndFlickControllerTest, TheResultLineRoundsTheRunsTimeToWholeSeconds) {
    struct Case {
        double lastHitAfter;
        const char* line;
    };
    for (const Case& c : {Case{23.4, "All three in 23s"}, Case{23.5, "All three in 24s"}, Case{2, "All three in 2s"}}) {
        // Starting each pass at 1000 keeps the sums exact where it counts: 1000 + 1 + 22.5 =
        // 1023.5 has an exact binary form, so the 23.5 s case is a true half and shows that halves
        // round up to 24.
        clock->set(1000);
        SpinAndFlickController game(options());
        game.appeared();
        game.start();
        RingPresentation& practice = game.presentation();
        const auto step = [&](const Event& e) { practice.send(e, practice.session().generation()); };
        step(Event::move(slot(6)));
        step(Event::click());
        scheduler->advance(1);
        step(Event::move(slot(0)));
        step(Event::wheelStarted());
        step(Event::detents(-25));
        step(Event::release());
        // The first second is already spent, so the last hit lands at lastHitAfter. Values need to
        // be at least 1.65, or the Ring would still be closed for the timer; the smallest here is
        // 2.
        scheduler->advance(c.lastHitAfter - 1);
        step(Event::move(slot(3)));
        step(Event::wheelStarted());
        step(Event::detents(-5));
        step(Event::release());
        EXPECT_EQ(game.resultLine(), c.line);
    }
}

TEST_F(SpinAndFlickControllerTest, TheClockTicksFourTimesASecondAndTurnsToTheAccentInTheLastTenSeconds) {
    controller.appeared();
    controller.start();
    scheduler->advance(1);
    // Reset after a first second has passed, so changes caused by start() are not counted. The
    // next second then holds the ticks at 1.25, 1.5, 1.75 and 2 s.
    changes = 0;
    scheduler->advance(1);
    EXPECT_EQ(changes, 4);
    struct Case {
        double left;
        const char* text;
        bool urgent;
    };
    // The text rounds up, so 42.5 shows 0:43 and 0.2 shows 0:01. Urgency follows the exact time
    // and not the text: 10.0 and 9.6 both read 0:10, but only 9.6 is under ten. The cases must run
    // downwards from the 43 s left here, because each one advances by the difference.
    for (const Case& c : {Case{42.5, "0:43", false}, Case{10.0, "0:10", false}, Case{9.6, "0:10", true},
                          Case{0.2, "0:01", true}}) {
        scheduler->advance(controller.remaining() - c.left);
        EXPECT_EQ(controller.clockText(), c.text) << c.left;
        EXPECT_EQ(controller.clockIsUrgent(), c.urgent) << c.left;
    }
    // With 0.2 s left the spoken label says 0 while the clock text says 0:01, so the two do not
    // share their rounding.
    EXPECT_EQ(controller.clockAccessibilityLabel(), "0 seconds left, 0 of 3 done");
}

TEST_F(SpinAndFlickControllerTest, TimeRunningOutClosesTheRingForGood) {
    controller.appeared();
    controller.start();
    fire(6);
    scheduler->advance(0.65);
    ASSERT_TRUE(ring().isVisible().get());
    send(Event::move(slot(0))); // the Ring is live: running out of time cancels it
    // Brings the run to 44.999 s, one millisecond short of its end, so the next step shows that
    // the time-out comes at 45 s and not before.
    scheduler->advance(45 - 0.65 - 0.001);
    EXPECT_TRUE(controller.running());
    EXPECT_TRUE(ring().isVisible().get());
    scheduler->advance(0.001);
    EXPECT_FALSE(controller.running());
    EXPECT_FALSE(ring().isVisible().get());
    EXPECT_EQ(controller.resultLine(), "Time's up · 1 of 3");
    EXPECT_EQ(controller.clockText(), "0:00");
    // Zero is below ten seconds too, but the accent belongs to a run in progress and this one is
    // over.
    EXPECT_FALSE(controller.clockIsUrgent());
    scheduler->advance(5);
    EXPECT_FALSE(ring().isVisible().get()) << "the cancelled output does not reopen it";
    EXPECT_EQ(scheduler->pendingCount(), 0u);

    // Play Again: a fresh run of 45 s, from the first goal, with the Ring open.
    controller.start();
    EXPECT_TRUE(controller.running());
    EXPECT_TRUE(ring().isVisible().get());
    EXPECT_EQ(controller.clockText(), "0:45");
    EXPECT_EQ(controller.game().completed(), 0);
    // Nearly the whole 45 s again: the new run has its own deadline and inherits nothing from the
    // one that ran out.
    scheduler->advance(44.9);
    EXPECT_TRUE(controller.running());
}

TEST_F(SpinAndFlickControllerTest, PlayAgainAfterAWinCancelsTheReopenStillPending) {
    controller.appeared();
    controller.start();
    win();
    ASSERT_EQ(completions, 1);
    scheduler->advance(0.3);
    controller.start();
    EXPECT_EQ(controller.goalText(), "Flick to Dark Mode and click");
    EXPECT_FALSE(controller.showsHit());
    // The Ring is already open after start(), so visibility could not reveal a stray reopen. A
    // reopen would begin a new session, and the changed generation gives it away.
    const auto generation = ring().session().generation();
    // 0.3 + 0.5 = 0.8 s after the winning commit, past the 0.65 s at which the old reopen was due.
    scheduler->advance(0.5);
    EXPECT_EQ(ring().session().generation(), generation) << "the old run's reopen never fires";
    EXPECT_TRUE(controller.running());
}

TEST_F(SpinAndFlickControllerTest, LeavingThePageLeavesNothingPendingAndReturningStartsAfresh) {
    // Left right after an output (its reopen pending), mid-run with the Ring open, and after a win.
    for (const int moment : {0, 1, 2}) {
        SpinAndFlickController game(options());
        game.appeared();
        game.start();
        RingPresentation& practice = game.presentation();
        practice.send(Event::move(slot(6)), practice.session().generation());
        // Moment 1 sends no click, so the page is left with the pointer on Dark Mode and the
        // session live.
        if (moment == 0) practice.send(Event::click(), practice.session().generation());
        if (moment == 2) {
            practice.send(Event::click(), practice.session().generation());
            for (const auto& [index, detents] : {std::pair{0, -25.0}, std::pair{3, -5.0}}) {
                scheduler->advance(0.65);
                practice.send(Event::move(slot(index)), practice.session().generation());
                practice.send(Event::wheelStarted(), practice.session().generation());
                practice.send(Event::detents(detents), practice.session().generation());
                practice.send(Event::release(), practice.session().generation());
            }
            ASSERT_TRUE(game.game().isWon());
        }
        // Makes the later check for zero meaningful: in all three moments there is work that
        // disappeared() has to cancel.
        ASSERT_GT(scheduler->pendingCount(), 0u);

        game.disappeared();
        EXPECT_FALSE(practice.isVisible().get()) << moment;
        EXPECT_FALSE(practice.session().state().isLive()) << moment;
        EXPECT_EQ(scheduler->pendingCount(), 0u) << moment << ": no reopen, time-out or clock tick is left";
        // Longer than both the reopen delay and a whole 45 s run, so anything left behind would
        // have fired by now.
        scheduler->advance(60);
        EXPECT_FALSE(practice.isVisible().get()) << moment;

        game.appeared();
        EXPECT_FALSE(game.running());
        EXPECT_EQ(game.clockText(), "0:45");
        EXPECT_EQ(game.resultLine(), "");
        EXPECT_TRUE(practice.isVisible().get());
    }
}

TEST_F(SpinAndFlickControllerTest, AHeldRunGoesOnWhereItWas) {
    controller.appeared();
    controller.start();
    fire(6);
    // Lets the Ring reopen and leaves 45 - 10 = 35 s on the clock before the hold.
    scheduler->advance(10);
    send(Event::move(slot(0)));
    const auto generation = ring().session().generation();
    controller.paused();
    changes = 0;
    // Far more than the 35 s left, so a deadline that kept running during the hold would have
    // ended the run.
    scheduler->advance(120);
    EXPECT_EQ(changes, 0) << "the clock does not tick while held";
    EXPECT_TRUE(controller.running()) << "the time held does not count";
    EXPECT_EQ(controller.clockText(), "0:35");
    EXPECT_EQ(controller.game().completed(), 1);
    EXPECT_TRUE(ring().isVisible().get());
    controller.resumed();
    EXPECT_EQ(ring().session().generation(), generation) << "the Ring was left as it was";
    EXPECT_EQ(controller.clockText(), "0:35");
    dial(0, -25);
    EXPECT_EQ(controller.game().completed(), 2) << "it still scores";
    // The full 35 s are still there after the hold, less a millisecond to catch a time-out that
    // comes early.
    scheduler->advance(35 - 0.001);
    EXPECT_TRUE(controller.running());
    scheduler->advance(0.001);
    EXPECT_EQ(controller.resultLine(), "Time's up · 2 of 3") << "the time-out comes after the time it had left";

    // Held just after a hit, the reopen still pending: the Ring opens again as the run goes on.
    controller.start();
    fire(6);
    controller.paused();
    // Past the reopen delay, yet the Ring stays closed, because a hold also stops the reopen. It
    // then opens on resumed() without a further advance.
    scheduler->advance(5);
    EXPECT_FALSE(ring().isVisible().get());
    controller.resumed();
    EXPECT_TRUE(ring().isVisible().get());
    EXPECT_FALSE(controller.showsHit());
    // No run time passed between start() and the hold, and the 5 s held are not charged.
    EXPECT_EQ(controller.clockText(), "0:45");

    // Before a run and after one there is nothing to hold.
    controller.disappeared();
    controller.appeared();
    controller.paused();
    scheduler->advance(5);
    controller.resumed();
    EXPECT_FALSE(controller.running());
    EXPECT_EQ(controller.clockText(), "0:45");
}

TEST_F(SpinAndFlickControllerTest, SoundRebuildsThePresentationAndCalmRetunesItInPlace) {
    controller.appeared();
    ASSERT_TRUE(ring().collaborators().audio);
    // Before the first start the new Ring stays closed until Start Game.
    controller.setSoundOn(false);
    EXPECT_EQ(replacements, 1);
    EXPECT_FALSE(ring().collaborators().audio);
    EXPECT_EQ(ring().collaborators().haptics, haptics);
    EXPECT_FALSE(ring().isVisible().get());
    controller.start();
    EXPECT_TRUE(ring().isVisible().get());
    EXPECT_TRUE(ring().firesOnClick().get());

    // During a run the Ring closes and opens again at once, now with sound, and still scores.
    controller.setSoundOn(true);
    EXPECT_EQ(replacements, 2);
    EXPECT_TRUE(ring().collaborators().audio);
    EXPECT_TRUE(ring().isVisible().get());
    fire(6);
    EXPECT_EQ(controller.game().completed(), 1);
    controller.setSoundOn(true);
    EXPECT_EQ(replacements, 2) << "no change, no rebuild";

    scheduler->advance(0.65);
    ASSERT_TRUE(ring().isVisible().get());
    const auto generation = ring().session().generation();
    // Unlike the sound switch, this changes the motion of the existing presentation, so an open
    // session goes on undisturbed. The tuning must also outlive a later rebuild, which the sound
    // switch below checks.
    controller.setCalm(true);
    EXPECT_TRUE(ring().motion().reduceMotion());
    EXPECT_TRUE(ring().isVisible().get());
    EXPECT_EQ(ring().session().generation(), generation) << "calm motion does not reopen the Ring";
    controller.setSoundOn(false);
    EXPECT_TRUE(ring().motion().reduceMotion()) << "the rebuilt Ring keeps the calm tuning";
}

TEST_F(SpinAndFlickControllerTest, APaletteRecoloursTheStageOnlyAndTicksADetent) {
    controller.appeared();
    // Drops whatever opening the Ring may have recorded, so the count below is the palette's tap
    // alone.
    taps->clear();
    controller.choosePalette(RingPalette::mint);
    EXPECT_EQ(controller.palette(), RingPalette::mint);
    EXPECT_EQ(controller.stageAppearance().palette, RingPalette::mint);
    EXPECT_EQ(taps->taps().size(), 1u);
    EXPECT_TRUE(ring().isVisible().get());
}

// The user's trigger with the wheel, lent to the page: during a run the wheel turns the Knob the pointer rests on and
// letting go of the trigger sets it; before a run it does nothing.
TEST_F(SpinAndFlickControllerTest, TheTriggerAndTheWheelPlayTheStageRingDuringARun) {
    using Source = SpinTriggerSource;
    const auto notches = [&](int count, bool triggerHeld) {
        DetentStep step;
        step.detentsDelta = count;
        // Sends a whole wheel turn as one update: -25 takes Volume from 50 to the 25 that the
        // second goal asks for. Nothing is set until the session ends.
        controller.spin(RotaryEvent::SessionStarted{Source::modifierMouseWheel}, triggerHeld);
        controller.spin(RotaryEvent::Updated{Source::modifierMouseWheel, step, {0.5, 0.5}, std::nullopt}, triggerHeld);
    };
    const auto letGo = [&](bool triggerHeld) {
        controller.spin(RotaryEvent::SessionEnded{Source::modifierMouseWheel, false}, triggerHeld);
    };
    controller.appeared();
    send(Event::move(slot(0)));
    notches(-25, false);
    letGo(false);
    // Had the spin set Volume, that output would have closed the Ring, so its staying open shows
    // the spin was ignored.
    EXPECT_TRUE(ring().isVisible().get()) << "deaf under the start card";

    controller.start();
    fire(6);
    scheduler->advance(SpinAndFlickController::reopenDelay);
    send(Event::move(slot(0)));
    notches(-25, true);
    EXPECT_TRUE(ring().isVisible().get());
    // Turning while the trigger is held moves the value but does not score; the count goes up when
    // letGo() ends the session.
    EXPECT_EQ(controller.game().completed(), 1);
    letGo(false);
    EXPECT_EQ(controller.game().completed(), 2) << "let go, Volume is set to 25";
    EXPECT_FALSE(ring().isVisible().get());
}

TEST_F(SpinAndFlickControllerTest, ContinueHandsBackToTheFlow) {
    // Works without appeared() or start(): it goes straight to onDone and does not count as a
    // completion.
    controller.done();
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(completions, 0);
}

} // namespace
} // namespace orvane
