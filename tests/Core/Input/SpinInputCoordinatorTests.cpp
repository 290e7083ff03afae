/*
 * Plays whole gestures through SpinInputCoordinator on a simulated platform and checks the rotary
 * and edge events it reports, the clicks and haptic taps, and whether the mouse pointer is frozen.
 * The fixture turns contacts, key flags and wheel turns into platform input, runs the scheduler so
 * that queued work reaches the coordinator, and records what the callbacks receive. The tests then
 * cover starting, turning, handing over and ending for the trigger, corner, wheel, playground and
 * edge gestures. A table at the end runs through ways for a pointer-freezing gesture to stop.
 */
#include "Core/Input/SpinInputCoordinator.hpp"

#include "Platform/ModifierKeyCodes.hpp"
#include "Platform/Sim/SimPlatform.hpp"
#include "TouchScript.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace orvane {
namespace {

using testing::touch;
using Source = SpinTriggerSource;
using Edge = EdgeSliderRecognizer;
namespace keys = modifier_key_codes;

constexpr Point padCenter{0.5, 0.5};
constexpr Point padThumbSpot{0.05, 0.05};
// With the radius of 0.2 used for corner spins, the finger stays between 0.35 and 0.75 across and
// 0.3 and 0.7 up, well away from the resting thumb.
constexpr Point cornerCircleCenter{0.55, 0.5};
constexpr double frameInterval = 0.01;

// A point on a circle; angles in degrees, mathematical (counter-clockwise, y up). Each coordinate is put on the grid
// of 2^-24, where a float holds every value from 0 to 1 exactly: the point is one a trackpad can report, and compares
// equal after the trip through a contact record. (A cast through float would not do: g++ 12 at -O2 vectorises the
// two coordinates and drops the round trip.)
Point onPadCircle(double degrees, Point center = padCenter, double radius = 0.25) {
    const double a = degrees * std::numbers::pi / 180;
    const auto reportable = [](double v) { return std::ldexp(std::round(std::ldexp(v, 24)), -24); };
    // With the defaults, 90° is (0.5, 0.75) at the top and 0° is (0.75, 0.5) at the right, so
    // falling angles run clockwise and give positive detents.
    return {reportable(center.x + radius * std::cos(a)), reportable(center.y + radius * std::sin(a))};
}

RotaryEvent started(Source source) { return RotaryEvent::SessionStarted{source}; }
RotaryEvent ended(Source source, bool cancelled = false) { return RotaryEvent::SessionEnded{source, cancelled}; }

// Members are public so that the table of endings below can drive them.
struct SpinInputCoordinatorTest : ::testing::Test {
    SpinInputCoordinatorTest() {
        // The callbacks are in place before start, so nothing reported from then on is missed.
        coordinator->onRotaryEvent = [this](const RotaryEvent& event) { events.push_back(event); };
        coordinator->onEdgeEvent = [this](const Edge::Event& event) { edgeEvents.push_back(event); };
        coordinator->start();
    }

    // Moves time on by one frame (running whatever falls due), then the trackpad reports these contacts.
    void frame(std::initializer_list<TouchPoint> touches, double dt = frameInterval) {
        sim.scheduler->advance(dt);
        // The narrowing to float loses nothing for points from onPadCircle, which lets tests
        // compare finger points exactly. Literal coordinates such as 0.95 are rounded here.
        std::vector<ContactRecord> records;
        for (const auto& t : touches)
            records.push_back({ContactRecord::State::touching, t.id, static_cast<float>(t.position.x),
                               static_cast<float>(t.position.y), 0.5f, t.majorAxis});
        sim.touchDevices->trackpad().deliver(records);
        // Delivery alone only queues the contacts; this run lets the coordinator handle them
        // before the test looks at the results.
        sim.scheduler->runDue();
    }
    void lift() { frame({}); }
    void post(const InputEvent& event) {
        sim.eventTaps->post(event);
        sim.scheduler->runDue();
    }
    void holdTrigger() {
        // The flags are remembered because later wheel and pointer events must carry the same
        // modifiers as a real keyboard state would give them.
        flags = event_flags::secondaryFn;
        post(sim::flagsChanged(keys::fn, flags));
    }
    void releaseTrigger() {
        flags = 0;
        post(sim::flagsChanged(keys::fn, flags));
    }
    void wheel(double units) { post(sim::wheelScroll(units, std::lround(units), flags)); }
    // Whether a pointer move of the mouse would be swallowed now.
    bool pointerFrozen() { return sim.eventTaps->post(sim::pointerMoved(flags)) == TapVerdict::swallow; }

    // One finger, id 1, landing on the pad circle at `fromDegrees` and moving in 3° steps to `toDegrees`.
    void spinFinger(double fromDegrees, double toDegrees, bool land = true) {
        const double direction = toDegrees > fromDegrees ? 3 : -3;
        // Without landing, the loop begins one step further on, so a spin can be continued from a
        // point already sent. For example, 87 to 84 without landing sends a single frame at 84°.
        for (double deg = land ? fromDegrees : fromDegrees + direction;
             direction > 0 ? deg <= toDegrees : deg >= toDegrees; deg += direction) {
            const Point p = onPadCircle(deg);
            frame({touch(1, p.x, p.y)});
        }
    }
    // The trigger held and a finger spun clockwise far enough to start the session.
    void startModifierSpin() {
        holdTrigger();
        spinFinger(90, 60);
        // A fatal assertion here leaves only this helper, not the test that called it, so a caller
        // carries on after a failed start.
        ASSERT_EQ(coordinator->activeSource(), Source::modifierTrackpadSpin);
    }
    // A thumb resting in the corner while finger 2 circles counter-clockwise until the recognizer arms.
    void startCornerSpin(double toDegrees = 0) {
        // From -90° to 0° in 3° steps makes 31 frames, each with both contacts, because a frame
        // without the thumb would not describe the corner gesture.
        for (double deg = -90; deg <= toDegrees; deg += 3) {
            const Point p = onPadCircle(deg, cornerCircleCenter, 0.2);
            frame({touch(1, padThumbSpot.x, padThumbSpot.y), touch(2, p.x, p.y)});
        }
        ASSERT_EQ(coordinator->activeSource(), Source::cornerThumbSpin);
    }
    // One finger sliding up along the right rim until the slide engages.
    void startEdgeSlide() {
        coordinator->setEdgeSliderSides({EdgeSide::right});
        for (double y = 0.3; y <= 0.42; y += 0.02) frame({touch(5, 0.95, y)});
        // The first recorded edge event must be the beginning of this slide, so edgeEvents has to
        // be empty when the helper is called.
        ASSERT_TRUE(!edgeEvents.empty() && std::holds_alternative<Edge::Began>(edgeEvents.front()));
    }

    // The pointers lead into the events vector, so they become invalid when another event is
    // recorded or the vector is cleared. Callers that use back() on the result need at least one
    // update to exist.
    std::vector<const RotaryEvent::Updated*> updates() const {
        std::vector<const RotaryEvent::Updated*> result;
        for (const auto& event : events)
            if (const auto* update = event.as<RotaryEvent::Updated>()) result.push_back(update);
        return result;
    }
    int detentSum() const {
        int sum = 0;
        for (const auto* update : updates()) sum += update->step.detentsDelta;
        return sum;
    }
    // Counts updates, not detents: one update carrying three detents counts once, just as it gives
    // one tap and one click.
    int stepsWithDetents() const {
        int count = 0;
        for (const auto* update : updates()) count += update->step.detentsDelta != 0;
        return count;
    }
    int soundsStarted() const {
        int count = 0;
        for (const auto& voice : coordinator->audio().voices()) count += voice.soundsStarted;
        return count;
    }
    // Leaves out the updates, so tests can compare the exact order of starts and ends without
    // knowing how many steps lay between them.
    std::vector<RotaryEvent> sessionEvents() const {
        std::vector<RotaryEvent> result;
        for (const auto& event : events)
            if (!event.is<RotaryEvent::Updated>()) result.push_back(event);
        return result;
    }

    // Declared before the coordinator, which is built from sim.platform, so the platform exists
    // first and is destroyed after it.
    sim::SimPlatform sim;
    std::unique_ptr<SpinInputCoordinator> coordinator = std::make_unique<SpinInputCoordinator>(sim.platform);
    std::vector<RotaryEvent> events;
    std::vector<Edge::Event> edgeEvents;
    std::uint64_t flags = 0;
};

TEST_F(SpinInputCoordinatorTest, ModifierTrackpadSpinStartsAfterTravelTurnsInFeltDetentsAndEndsOnRelease) {
    holdTrigger();
    EXPECT_TRUE(coordinator->isModifierCurrentlyHeld());
    EXPECT_TRUE(coordinator->audio().isEngineAwake()) << "pressing the trigger wakes the clicks";

    // 3° on a 0.25 circle is 0.013 of travel: the landing and one step send nothing.
    spinFinger(90, 87);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(pointerFrozen());

    spinFinger(87, 84, false);
    // A single frame crosses the travel threshold and yields both events, the start always ahead
    // of the first update. That update holds the full 6° since landing, so the turn made before
    // the session began is not lost.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], started(Source::modifierTrackpadSpin));
    const auto* first = events[1].as<RotaryEvent::Updated>();
    ASSERT_NE(first, nullptr);
    // Measured from where the finger landed, clockwise positive.
    EXPECT_NEAR(first->step.clockwiseAngleDeltaRadians, 6 * std::numbers::pi / 180, 1e-6);
    EXPECT_EQ(first->fingerPoint, onPadCircle(84));
    EXPECT_EQ(first->activeCenter, padCenter);
    EXPECT_TRUE(pointerFrozen()) << "a spinning finger must not move the pointer";
    EXPECT_EQ(sim.eventTaps->post(sim::continuousScroll(20, flags)), TapVerdict::swallow);

    // The finger has now gone from 90° to 0° in all, and the 6° from before this call count
    // towards the six detents.
    spinFinger(84, 0, false);
    EXPECT_EQ(detentSum(), 6); // 90° at 15° a detent
    // Taps and sounds follow the number of updates with detents, whereas the tick total follows
    // the detents themselves.
    EXPECT_EQ(static_cast<int>(sim.haptics->taps().size()), stepsWithDetents());
    EXPECT_EQ(soundsStarted(), stepsWithDetents());
    EXPECT_EQ(coordinator->haptics().totalTicksFired(), 6);

    releaseTrigger();
    EXPECT_EQ(sessionEvents(),
              (std::vector<RotaryEvent>{started(Source::modifierTrackpadSpin), ended(Source::modifierTrackpadSpin)}));
    EXPECT_FALSE(pointerFrozen());
    // After the session the tap for mouse moves is switched off altogether rather than left on to
    // pass events through.
    EXPECT_EQ(sim.eventTaps->isTapEnabled(InputEventType::mouseMoved), false);
}

TEST_F(SpinInputCoordinatorTest, ModifierSpinFollowsOneFingerAndIgnoresPalms) {
    holdTrigger();
    // Two fingers landing together are not tracked.
    frame({touch(1, 0.5, 0.75), touch(2, 0.2, 0.2)});
    // Finger 1 travels about 0.1 over these frames, far more than the 0.026 that starts a spin for
    // a lone finger, so the silence comes from the joint landing.
    frame({touch(1, 0.55, 0.74), touch(2, 0.2, 0.2)});
    frame({touch(1, 0.6, 0.72), touch(2, 0.2, 0.2)});
    EXPECT_TRUE(events.empty());
    // Emptying the pad lets finger 1 land again, this time alone.
    lift();

    // A contact of exactly 26 is a finger; a second finger landing later is ignored and the first keeps the spin.
    const Point a = onPadCircle(90), b = onPadCircle(84), c = onPadCircle(78);
    frame({touch(1, a.x, a.y, 26)});
    // The step from 90° to 84° starts the session even though finger 2 lands in the same frame,
    // because finger 1 was already being tracked.
    frame({touch(1, b.x, b.y, 26), touch(2, 0.2, 0.2)});
    frame({touch(1, c.x, c.y, 26), touch(2, 0.25, 0.2)});
    EXPECT_EQ(events.front(), started(Source::modifierTrackpadSpin));
    EXPECT_EQ(updates().back()->fingerPoint, c);

    // Only palms left (above 26) ends the session.
    frame({touch(1, c.x, c.y, 26.01f)});
    EXPECT_EQ(events.back(), ended(Source::modifierTrackpadSpin));

    // A palm alone never starts tracking.
    events.clear();
    // The palm sweeps 60° in the clockwise direction, which would be ample for a finger.
    for (double deg = 90; deg >= 30; deg -= 3) {
        const Point p = onPadCircle(deg);
        frame({touch(3, p.x, p.y, 30)});
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(SpinInputCoordinatorTest, AHandedOverFingerContinuesTheSessionAndAModifierScrollChangesNothing) {
    startModifierSpin();
    const Point p = onPadCircle(60);
    // Finger 1 lifts while finger 2 remains: tracking moves to it without ending the session.
    frame({touch(1, p.x, p.y), touch(2, 0.25, 0.25)});
    frame({touch(2, 0.25, 0.25)});
    frame({touch(2, 0.25, 0.375)});
    // The wheel turns with the trigger held, which would normally start a wheel session. During a
    // trackpad spin it must neither replace the session nor end it.
    wheel(3);
    EXPECT_EQ(sessionEvents(), (std::vector<RotaryEvent>{started(Source::modifierTrackpadSpin)}));
    EXPECT_EQ(updates().back()->fingerPoint, (Point{0.25, 0.375}));
    EXPECT_EQ(coordinator->activeSource(), Source::modifierTrackpadSpin);
}

TEST_F(SpinInputCoordinatorTest, CornerThumbSpinArmsTurnsAndEndsWhenTheSpinnerLifts) {
    startCornerSpin(0);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], started(Source::cornerThumbSpin));
    // The first update of a corner spin carries no detents. It announces the centre worked out
    // from the finger's path, which is why the comparison allows 0.01 instead of asking for the
    // exact point.
    const auto* armed = events[1].as<RotaryEvent::Updated>();
    ASSERT_NE(armed, nullptr);
    EXPECT_EQ(armed->step.detentsDelta, 0);
    EXPECT_NEAR(armed->activeCenter.x, cornerCircleCenter.x, 0.01);
    EXPECT_NEAR(armed->activeCenter.y, cornerCircleCenter.y, 0.01);
    EXPECT_TRUE(pointerFrozen());

    // These 120° make eight detents of 15°. The check below is a bound and not an exact count,
    // since some of the arc before 0° may have been turned after the recognizer armed.
    for (double deg = 3; deg <= 120; deg += 3) {
        const Point p = onPadCircle(deg, cornerCircleCenter, 0.2);
        frame({touch(1, padThumbSpot.x, padThumbSpot.y), touch(2, p.x, p.y)});
    }
    // Counter-clockwise: negative detents, each one felt and heard.
    EXPECT_LE(detentSum(), -8);
    // The tick total counts detents in either direction as positive, so the negative sum is turned
    // round for the comparison.
    EXPECT_EQ(coordinator->haptics().totalTicksFired(), -detentSum());
    EXPECT_EQ(soundsStarted(), stepsWithDetents());

    // The thumb stays and the spinner goes, which is the normal way to finish and is therefore not
    // marked as cancelled.
    frame({touch(1, padThumbSpot.x, padThumbSpot.y)});
    EXPECT_EQ(events.back(), ended(Source::cornerThumbSpin, false));
    EXPECT_FALSE(pointerFrozen());
}

TEST_F(SpinInputCoordinatorTest, CornerSpinBrokenOffByAThirdFingerIsCancelled) {
    startCornerSpin();
    // Both original contacts remain down here; the extra finger alone breaks the gesture, and the
    // end is marked cancelled, unlike a lift.
    frame({touch(1, padThumbSpot.x, padThumbSpot.y), touch(2, 0.7, 0.5), touch(3, 0.5, 0.8)});
    EXPECT_EQ(events.back(), ended(Source::cornerThumbSpin, true));
    EXPECT_FALSE(pointerFrozen());
}

TEST_F(SpinInputCoordinatorTest, TriggerPressedDuringACornerSpinHandsOverToAModifierSpin) {
    startCornerSpin();
    holdTrigger();
    const Point p = onPadCircle(3, cornerCircleCenter, 0.2);
    // The end is checked after a frame that follows the trigger press. It counts as an ordinary
    // end, not a cancelled one.
    frame({touch(1, padThumbSpot.x, padThumbSpot.y), touch(2, p.x, p.y)});
    EXPECT_EQ(events.back(), ended(Source::cornerThumbSpin, false));
    EXPECT_FALSE(pointerFrozen()) << "two fingers are no modifier spin";

    // The thumb lifts; the spinner alone turns the modifier spin.
    for (double deg = 6; deg <= 30; deg += 3) {
        const Point q = onPadCircle(deg, cornerCircleCenter, 0.2);
        frame({touch(2, q.x, q.y)});
    }
    // The corner session must be closed before the modifier session opens, so that listeners never
    // have two sessions running at once.
    EXPECT_EQ(sessionEvents(), (std::vector<RotaryEvent>{started(Source::cornerThumbSpin),
                                                         ended(Source::cornerThumbSpin),
                                                         started(Source::modifierTrackpadSpin)}));
    EXPECT_TRUE(pointerFrozen());
}

TEST_F(SpinInputCoordinatorTest, CornerSpinsWaitWhileTheTriggerIsHeldAndStopWhenSwitchedOff) {
    holdTrigger();
    // This is the same path that startCornerSpin uses to arm the recognizer, so the trigger being
    // held is what keeps it quiet.
    for (double deg = -90; deg <= 0; deg += 3) {
        const Point p = onPadCircle(deg, cornerCircleCenter, 0.2);
        frame({touch(1, padThumbSpot.x, padThumbSpot.y), touch(2, p.x, p.y)});
    }
    EXPECT_TRUE(events.empty()) << "with the trigger held, two fingers are neither spin";
    releaseTrigger();
    // The pad is emptied so that the next gesture begins with a new landing.
    lift();

    startCornerSpin();
    coordinator->setCornerThumbSpinEnabled(false);
    const Point p = onPadCircle(3, cornerCircleCenter, 0.2);
    // A frame follows the switch before the end is checked. Switching the gesture off ends the
    // session without marking it cancelled.
    frame({touch(1, padThumbSpot.x, padThumbSpot.y), touch(2, p.x, p.y)});
    EXPECT_EQ(events.back(), ended(Source::cornerThumbSpin, false));
    EXPECT_FALSE(pointerFrozen());
}

TEST_F(SpinInputCoordinatorTest, HandsLandingWhileTypingStartNoCornerSpin) {
    sim.scheduler->advance(1);
    post(sim::keyDown(0));
    // The simulated clock stood at 1 when the key went down, and that moment is what the cool-down
    // is measured from.
    EXPECT_EQ(coordinator->lastTypingLockTimestamp(), 1.0);
    for (double deg = -90; deg <= 0; deg += 3) {
        const Point p = onPadCircle(deg, cornerCircleCenter, 0.2);
        frame({touch(1, padThumbSpot.x, padThumbSpot.y), touch(2, p.x, p.y)});
    }
    EXPECT_TRUE(events.empty());
    // The hands are taken off first, so the second attempt is a new landing and not the
    // continuation of one that was refused.
    lift();
    // Once the typing cool-down has passed, the same gesture spins.
    sim.scheduler->advance(SpinInputCoordinator::typingCooldownSeconds);
    startCornerSpin();
}

TEST_F(SpinInputCoordinatorTest, WheelTurnsWithTheTriggerHeldAndEndsOnRelease) {
    holdTrigger();
    wheel(3);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], started(Source::modifierMouseWheel));
    const auto* update = events[1].as<RotaryEvent::Updated>();
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->step.detentsDelta, 3);
    // A wheel has no place on the pad, so the centre is the middle of the pad and there is no
    // finger point.
    EXPECT_EQ(update->activeCenter, padCenter);
    EXPECT_EQ(update->fingerPoint, std::nullopt);
    // Three detents at once are one tap and one click.
    EXPECT_EQ(sim.haptics->taps().size(), 1u);
    EXPECT_EQ(coordinator->haptics().totalTicksFired(), 3);
    EXPECT_EQ(soundsStarted(), 1);
    EXPECT_FALSE(pointerFrozen()) << "the wheel leaves the pointer alone";

    // Held past the idle time, the session stays.
    sim.scheduler->advance(2);
    wheel(-1);
    EXPECT_EQ(updates().back()->step.detentsDelta, -1);
    sim.scheduler->advance(2);
    EXPECT_EQ(coordinator->activeSource(), Source::modifierMouseWheel);

    releaseTrigger();
    EXPECT_EQ(sessionEvents(),
              (std::vector<RotaryEvent>{started(Source::modifierMouseWheel), ended(Source::modifierMouseWheel)}));
}

TEST_F(SpinInputCoordinatorTest, WheelSessionWhoseReleaseWentUnreportedEndsWhenIdle) {
    holdTrigger();
    wheel(1);
    // The release itself never reached the tap; a later pointer move shows the trigger is up, without a callback.
    flags = 0;
    // The pointer move carries empty flags, which is how the coordinator gets to know that the
    // trigger is up. The session does not end at that moment; the idle time has to run out first.
    EXPECT_FALSE(pointerFrozen());
    // The two advances stop 0.01 before and 0.01 after the limit, so the test fails if the session
    // ends too early as well as too late.
    sim.scheduler->advance(SpinInputCoordinator::idleEndSeconds - 0.01);
    EXPECT_EQ(coordinator->activeSource(), Source::modifierMouseWheel);
    sim.scheduler->advance(0.02);
    EXPECT_EQ(events.back(), ended(Source::modifierMouseWheel));
}

TEST_F(SpinInputCoordinatorTest, SensitivitySetsTheDetentSize) {
    struct Case {
        DetentSensitivity sensitivity;
        int detentsPerTurn;
    };
    // The detent sizes are 360° divided by these counts: 10° for fine, 15° for medium and 24° for
    // coarse.
    for (const auto& [sensitivity, detentsPerTurn] : {Case{DetentSensitivity::fine, 36},
                                                      Case{DetentSensitivity::medium, 24},
                                                      Case{DetentSensitivity::coarse, 15}}) {
        SCOPED_TRACE(std::string(rawValue(sensitivity)));
        // Without clearing, the detents of the previous sensitivity would be added to this sum.
        events.clear();
        coordinator->setSensitivity(sensitivity);
        coordinator->beginPlaygroundSpin(padCenter);
        double t = 0;
        // The finger goes 3° beyond a full turn, so that rounding in the summed angles cannot
        // leave the last detent just short. The extra is too little for another one: 363° gives
        // 36.3, 24.2 and 15.1 detents.
        for (double deg = 90; deg >= 90 - 363; deg -= 3) coordinator->ingestPlaygroundPoint(onPadCircle(deg), t += 0.01);
        coordinator->endPlaygroundSpin();
        EXPECT_EQ(detentSum(), detentsPerTurn);
        EXPECT_EQ(coordinator->ingestPlaygroundScroll(2, t += 1).detentsDelta, 2) << "a scroll unit is a detent";
        // The scroll opened a session of its own, which is closed here so that the next
        // sensitivity starts with none running.
        coordinator->endPlaygroundSpin();
    }
}

TEST_F(SpinInputCoordinatorTest, PlaygroundScrollStartsItsOwnSessionAndEndsWhenIdle) {
    const auto step = coordinator->ingestPlaygroundScroll(1, 0);
    EXPECT_EQ(step.detentsDelta, 1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], started(Source::inWindowPlayground));
    EXPECT_EQ(events[1].as<RotaryEvent::Updated>()->fingerPoint, std::nullopt);
    EXPECT_EQ(sim.haptics->taps().size(), 1u);
    EXPECT_FALSE(pointerFrozen());

    sim.scheduler->advance(0.5);
    coordinator->ingestPlaygroundScroll(1, 0.5);
    // At this point 1.29 seconds have passed since the first scroll but only 0.79 since the
    // second. The session is still there and goes 0.02 later, which puts the limit between 0.79
    // and 0.81 after the latest scroll.
    sim.scheduler->advance(0.79);
    EXPECT_EQ(coordinator->activeSource(), Source::inWindowPlayground) << "each scroll restarts the idle time";
    sim.scheduler->advance(0.02);
    EXPECT_EQ(events.back(), ended(Source::inWindowPlayground, false));
    EXPECT_EQ(sessionEvents().size(), 2u);
}

TEST_F(SpinInputCoordinatorTest, AbsurdScrollSamplesAreClampedNotLoopedOver) {
    // Both samples lie outside the range of a 32-bit int, so they have to be limited before any
    // conversion to a detent count. The result keeps the sign and stops at 100 detents.
    EXPECT_EQ(coordinator->ingestPlaygroundScroll(1e17, 0).detentsDelta, 100);
    EXPECT_EQ(coordinator->ingestPlaygroundScroll(-2.2e9, 0.1).detentsDelta, -100);
}

TEST_F(SpinInputCoordinatorTest, PlaygroundPointsTurnAroundTheLabCentreUntilEnded) {
    const Point center{0.4, 0.6};
    coordinator->beginPlaygroundSpin(center);
    EXPECT_EQ(events.back(), started(Source::inWindowPlayground));
    double t = 0;
    // Rising angles run counter-clockwise: 93° at 15° a detent is 6.2, which gives six negative
    // detents with a little to spare for rounding.
    for (double deg = 0; deg <= 93; deg += 3) coordinator->ingestPlaygroundPoint(onPadCircle(deg, center, 0.2), t += 0.01);
    EXPECT_EQ(detentSum(), -6);
    EXPECT_EQ(updates().back()->fingerPoint, onPadCircle(93, center, 0.2));
    EXPECT_NEAR(updates().back()->activeCenter.x, center.x, 0.02);
    EXPECT_EQ(soundsStarted(), stepsWithDetents());
    // Points never end the session on their own.
    sim.scheduler->advance(5);
    EXPECT_EQ(coordinator->activeSource(), Source::inWindowPlayground);

    // A modifier wheel turn takes over.
    holdTrigger();
    wheel(1);
    EXPECT_EQ(sessionEvents(), (std::vector<RotaryEvent>{started(Source::inWindowPlayground),
                                                         ended(Source::inWindowPlayground),
                                                         started(Source::modifierMouseWheel)}));
    releaseTrigger();
    // The playground session was already replaced, so ending it now must not produce a second end
    // for it. The last event stays the end of the wheel session.
    coordinator->endPlaygroundSpin();
    EXPECT_EQ(events.back(), ended(Source::modifierMouseWheel));
}

TEST_F(SpinInputCoordinatorTest, EdgeSlideFreezesThePointerOnlyWhileEngaged) {
    startEdgeSlide();
    EXPECT_TRUE(pointerFrozen());
    for (double y = 0.44; y <= 0.7; y += 0.02) frame({touch(5, 0.95, y)});
    // Edge events are variants of several kinds, and the step counts of the moves are added up
    // while the beginning is skipped.
    int steps = 0;
    for (const auto& event : edgeEvents)
        if (const auto* moved = std::get_if<Edge::Moved>(&event)) steps += moved->steps;
    EXPECT_GE(steps, 5);
    lift();
    EXPECT_EQ(edgeEvents.back(), Edge::Event(Edge::Ended{EdgeSide::right}));
    EXPECT_FALSE(pointerFrozen());
    // Slides are reported through onEdgeEvent alone; the rotary callback hears nothing of them.
    EXPECT_TRUE(events.empty()) << "a slide is no spin";
}

TEST_F(SpinInputCoordinatorTest, EdgeSlidesStandAsideForRingSessionsAndSideChanges) {
    startEdgeSlide();
    const auto count = edgeEvents.size();
    coordinator->setEdgeSliderSides({EdgeSide::right});
    EXPECT_EQ(edgeEvents.size(), count) << "the same sides change nothing";
    coordinator->setEdgeSliderSides({EdgeSide::left});
    // The end names the side on which the slide was running, not the side that has just been
    // chosen.
    EXPECT_EQ(edgeEvents.back(), Edge::Event(Edge::Ended{EdgeSide::right}));
    EXPECT_FALSE(pointerFrozen());
    lift();

    // The helper expects the first recorded event to be a beginning, so the events of the first
    // slide have to go.
    edgeEvents.clear();
    startEdgeSlide();
    coordinator->setRingSessionActive(true);
    EXPECT_EQ(edgeEvents.back(), Edge::Event(Edge::Ended{EdgeSide::right}));
    lift();
    const auto ringCount = edgeEvents.size();
    // Finger 6 follows the path that engaged a slide before and goes further, so the running Ring
    // session is what stops it.
    for (double y = 0.3; y <= 0.6; y += 0.02) frame({touch(6, 0.95, y)});
    EXPECT_EQ(edgeEvents.size(), ringCount) << "no slide begins while a Ring session runs";
    EXPECT_FALSE(pointerFrozen());
}

TEST_F(SpinInputCoordinatorTest, AnEdgeSlideEndsAPlaygroundSession) {
    coordinator->beginPlaygroundSpin(padCenter);
    startEdgeSlide();
    // The helper only adds an edge slide, so the end of the playground session comes from the
    // slide engaging.
    EXPECT_EQ(events.back(), ended(Source::inWindowPlayground));
}

TEST_F(SpinInputCoordinatorTest, StopEndsTheRunningSessionOnceAndSleepsTheClicks) {
    holdTrigger();
    wheel(1);
    // Stopping does not wait for the trigger to be released: it ends the session, puts the audio
    // engine to sleep, stops the trackpad and removes the event taps.
    coordinator->stop();
    EXPECT_EQ(events.back(), ended(Source::modifierMouseWheel));
    EXPECT_FALSE(coordinator->audio().isEngineAwake());
    EXPECT_FALSE(sim.touchDevices->trackpad().isStarted());
    EXPECT_EQ(sim.eventTaps->tapCount(), 0u);
    const auto count = events.size();
    // A second stop finds no session left, so it must not report another end.
    coordinator->stop();
    EXPECT_EQ(events.size(), count);

    // Disarmed: frames and scrolls do nothing until started again.
    holdTrigger();
    wheel(1);
    EXPECT_EQ(events.size(), count);
    coordinator->start();
    // The trigger is pressed anew because the earlier press happened while no tap was installed to
    // see it.
    holdTrigger();
    wheel(1);
    // The index count is the first event after the pause, which shows that nothing was recorded
    // between stop and this session.
    EXPECT_EQ(events[count], started(Source::modifierMouseWheel));
}

TEST_F(SpinInputCoordinatorTest, QueuedInputForAGoneCoordinatorIsDropped) {
    holdTrigger();
    sim.touchDevices->trackpad().deliver({ContactRecord{ContactRecord::State::touching, 1, 0.5f, 0.75f, 0.5f, 10}});
    // The event is posted directly, since the post helper would run the scheduler at once and
    // nothing would be left in the queue.
    sim.eventTaps->post(sim::wheelScroll(1, 1, flags));
    coordinator.reset();
    // The queued tasks run after the coordinator is gone, so they must notice this and not touch
    // it. The following advance does the same for work that was scheduled for later.
    sim.scheduler->runDue();
    sim.scheduler->advance(5);
    EXPECT_TRUE(events.empty());
}

// Every way a pointer-freezing gesture can end must let the pointer go.
struct Ending {
    std::string name;
    enum class Gesture { modifierSpin, cornerSpin, edgeSlide } gesture;
    std::function<void(SpinInputCoordinatorTest&)> end;
};

// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the raw bytes of the struct.
void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

struct SuppressionEndingTest : SpinInputCoordinatorTest, ::testing::WithParamInterface<Ending> {};

// The gesture is started by its fixture helper, the freeze is confirmed, the ending is applied,
// and then the pointer, the trackpad and the reported events are checked. Adding a row to the
// table is enough to cover another ending.
TEST_P(SuppressionEndingTest, ReleasesThePointer) {
    const auto& ending = GetParam();
    switch (ending.gesture) {
    case Ending::Gesture::modifierSpin: startModifierSpin(); break;
    case Ending::Gesture::cornerSpin: startCornerSpin(); break;
    case Ending::Gesture::edgeSlide: startEdgeSlide(); break;
    }
    // Without this check an ending would appear to work even if the gesture had never frozen
    // anything.
    ASSERT_TRUE(pointerFrozen());
    // While the pointer is frozen the trackpad is also held exclusively, and both must be given up
    // together.
    EXPECT_TRUE(sim.touchDevices->trackpad().isExclusive());
    const auto sessionsBefore = sessionEvents().size();

    ending.end(*this);
    // Some endings call the coordinator or fire a power event directly and do not pass through a
    // helper that runs the scheduler, so queued work is run here.
    sim.scheduler->runDue();

    EXPECT_FALSE(pointerFrozen());
    EXPECT_FALSE(sim.touchDevices->trackpad().isExclusive());
    // Drags are tested as well as plain moves, because a drag left swallowed would keep the mouse
    // unusable with a button down.
    EXPECT_EQ(sim.eventTaps->post(sim::leftMouseDragged(flags)), TapVerdict::pass);
    // The two kinds of gesture report their end in different places: slides through the edge
    // events, spins through exactly one added session event.
    if (ending.gesture == Ending::Gesture::edgeSlide) {
        EXPECT_TRUE(std::holds_alternative<Edge::Ended>(edgeEvents.back()));
    } else {
        ASSERT_EQ(sessionEvents().size(), sessionsBefore + 1) << "exactly one end";
        EXPECT_TRUE(events.back().is<RotaryEvent::SessionEnded>());
    }
    EXPECT_EQ(coordinator->activeSource(), std::nullopt);
}

using G = Ending::Gesture;
using T = SpinInputCoordinatorTest;

// Frames stop with contacts still down (a reader that died, a trackpad pulled out): half a second later the pad
// counts as empty.
void framesStop(T& t) { t.sim.scheduler->advance(SpinInputCoordinator::contactSilenceSeconds + 0.01); }

// The endings cover lifted fingers, released or pressed triggers, settings, silence, sleep and
// lost permission. The palm row uses a major axis of 40, above the limit of 26 for a finger. The
// last argument turns each row's name into a test name, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Endings, SuppressionEndingTest,
    ::testing::Values(
        Ending{"ModifierReleased", G::modifierSpin, [](T& t) { t.releaseTrigger(); }},
        Ending{"FingerLifted", G::modifierSpin, [](T& t) { t.lift(); }},
        Ending{"ModifierSpinDisallowed", G::modifierSpin,
               [](T& t) { t.coordinator->setAllowModifierTrackpadSpin(false); }},
        Ending{"ModifierFramesStop", G::modifierSpin, framesStop},
        Ending{"ModifierMachineSleeps", G::modifierSpin,
               [](T& t) { t.sim.powerEvents->fire(PowerEvents::Event::willSleep); }},
        Ending{"ModifierStop", G::modifierSpin, [](T& t) { t.coordinator->stop(); }},
        Ending{"ModifierTriggersOff", G::modifierSpin,
               [](T& t) { t.coordinator->setSystemTriggersEnabled(false); }},
        Ending{"ModifierPermissionLost", G::modifierSpin,
               [](T& t) {
                   // Changing the simulated permission is followed by a refresh, which has the
                   // coordinator look at the new state.
                   t.sim.eventTaps->setAccessibilityTrusted(false);
                   t.coordinator->refreshEventTapPermissionState();
               }},
        Ending{"ModifierOnlyAPalmLeft", G::modifierSpin, [](T& t) { t.frame({touch(1, 0.5, 0.5, 40)}); }},
        Ending{"CornerSpinnerLifted", G::cornerSpin, [](T& t) { t.frame({touch(1, padThumbSpot.x, padThumbSpot.y)}); }},
        Ending{"CornerThirdFinger", G::cornerSpin,
               [](T& t) { t.frame({touch(1, padThumbSpot.x, padThumbSpot.y), touch(2, 0.7, 0.5), touch(3, 0.5, 0.8)}); }},
        Ending{"CornerTriggerPressed", G::cornerSpin,
               [](T& t) {
                   // The key press is followed by a frame with both contacts still down, so the
                   // gesture ends because of the trigger and not because a finger left.
                   t.holdTrigger();
                   t.frame({touch(1, padThumbSpot.x, padThumbSpot.y), touch(2, 0.75, 0.5)});
               }},
        Ending{"CornerFramesStop", G::cornerSpin, framesStop},
        Ending{"CornerStop", G::cornerSpin, [](T& t) { t.coordinator->stop(); }},
        Ending{"EdgeLifted", G::edgeSlide, [](T& t) { t.lift(); }},
        Ending{"EdgeFramesStop", G::edgeSlide, framesStop},
        Ending{"EdgeRingSession", G::edgeSlide,
               [](T& t) { t.coordinator->setRingSessionActive(true); }},
        Ending{"EdgeStop", G::edgeSlide, [](T& t) { t.coordinator->stop(); }}),
    [](const ::testing::TestParamInfo<Ending>& info) { return info.param.name; });

TEST_F(SpinInputCoordinatorTest, FramesThatKeepComingKeepASteadyFingerSpinning) {
    startModifierSpin();
    // A finger resting still: the pad repeats its frame, far more often than the silence limit.
    const Point p = onPadCircle(60);
    // A hundred frames 0.1 seconds apart keep the finger still for 10 seconds, many times the
    // silence limit in total, though no single gap reaches it.
    for (int i = 0; i < 100; ++i) frame({touch(1, p.x, p.y)}, 0.1);
    EXPECT_EQ(coordinator->activeSource(), Source::modifierTrackpadSpin);
    EXPECT_TRUE(pointerFrozen());

    // As with the idle time, the checks fall 0.01 before and 0.01 after the limit. The trigger is
    // still held, so silence alone ends the session.
    sim.scheduler->advance(SpinInputCoordinator::contactSilenceSeconds - 0.01);
    EXPECT_EQ(coordinator->activeSource(), Source::modifierTrackpadSpin);
    sim.scheduler->advance(0.02);
    EXPECT_EQ(events.back(), ended(Source::modifierTrackpadSpin));
    EXPECT_FALSE(pointerFrozen());

    // When the pad speaks again, the finger starts over.
    events.clear();
    // The trigger was never released, so a new landing and enough travel are all that a second
    // session needs.
    spinFinger(60, 30);
    EXPECT_EQ(sessionEvents(), (std::vector<RotaryEvent>{started(Source::modifierTrackpadSpin)}));
}

} // namespace
} // namespace orvane
