/*
 * Feeds RingSession a sequence of events and compares a one-line summary of its state, or of its
 * last output, after the steps that matter. The tests follow a Knob from preview to turning:
 * resting until the dwell deadline engages it unpinned, while wheel, spin or click engages it
 * pinned. Release commits a pinned turn and cancels an unpinned one that never moved. The others
 * cover how a turn is abandoned through the hub, by escape or by leaving the slice, and how the
 * centre Knob answers inside the dead zone.
 */
#include "Core/Ring/RingSessionFixture.hpp"

namespace orvane::test {
namespace {

using Event = RingSession::Event;
using RingSessionKnobs = RingSessionFixture;

TEST_F(RingSessionKnobs, ARestingPreviewEngagesUnpinnedAndOnlyATurnCommits) {
    open();
    moveTo(45, 100);
    // The pointer came to rest at time 0, so the deadline is 0 + 0.18.
    EXPECT_EQ(session.pendingDwellDeadline(), 0.18);
    tickAt(0.17);
    EXPECT_EQ(summary(), "preview 1");
    tickAt(0.18);
    EXPECT_EQ(summary(), "turning 1 = 40");
    EXPECT_EQ(session.pendingDwellDeadline(), std::nullopt);
    // Zero detents do not count as a turn: the Knob stays unpinned, so the release below cancels
    // instead of committing 40.
    send(Event::detents(0));
    EXPECT_EQ(summary(), "turning 1 = 40");
    send(Event::release());
    EXPECT_EQ(summary(), "cancelled");

    open();
    moveTo(45, 100);
    // A tick that comes late still engages. One detent is one step of 5, so 40 becomes 45, and
    // that first real movement also pins the turn.
    tickAt(0.18 + 0.18);
    send(Event::detents(1));
    EXPECT_EQ(summary(), "turning 1 = 45 pinned");
    send(Event::release());
    EXPECT_EQ(summary(), "knobCommitted volume 45");
}

// Comparing elapsed time with the dwell duration would leave this at preview 1, so the session has
// to compare the clock with the same sum it hands out.
TEST_F(RingSessionKnobs, ATickExactlyAtTheDwellDeadlineEngages) {
    // 0.7 + 0.18 − 0.7 rounds below 0.18; the owner's tick lands at the sum it read.
    clock->set(0.7);
    open();
    moveTo(45, 100);
    tickAt(*session.pendingDwellDeadline());
    EXPECT_EQ(summary(), "turning 1 = 40");
}

TEST_F(RingSessionKnobs, TheDwellClockRestartsWhenTheHoverEndsOrTheSliceChanges) {
    open();
    moveTo(45, 100);
    clock->set(0.125);
    send(Event::hoverEnded());
    EXPECT_EQ(session.pendingDwellDeadline(), std::nullopt);
    moveTo(46, 100); // same slice: the rest starts again now
    EXPECT_EQ(session.pendingDwellDeadline(), 0.125 + 0.18);
    // 0.25 is past the first deadline of 0.18 but short of the restarted one at 0.305, so the
    // preview must still be waiting.
    tickAt(0.25);
    EXPECT_EQ(summary(), "preview 1");
    // Passing over slice 0 discards the rest on slice 1, and coming back at 0.375 starts a full
    // new dwell.
    moveTo(0, 100);
    clock->set(0.375);
    moveTo(45, 100);
    EXPECT_EQ(session.pendingDwellDeadline(), 0.375 + 0.18);
}

TEST_F(RingSessionKnobs, SpinEngagesPastFifteenDegreesAndDetentsMoveTheValueWithinItsRange) {
    open();
    moveTo(45, 100);
    // Fifteen degrees is about 0.262 rad and spin adds up across events: 0.2 falls short, 0.2 +
    // 0.1 passes. Engaging this way leaves the value at 40.
    send(Event::spin(0.2));
    EXPECT_EQ(summary(), "preview 1");
    send(Event::spin(0.1));
    EXPECT_EQ(summary(), "turning 1 = 40 pinned");
    // 40 + 30 × 5 would be 190, so the value stops at the upper bound of 100. The next turn counts
    // from that bound, and a fractional detent is not rounded to a step: 100 − 2.5 × 5 = 87.5.
    send(Event::detents(30));
    EXPECT_EQ(summary(), "turning 1 = 100 pinned");
    send(Event::detents(-2.5));
    EXPECT_EQ(summary(), "turning 1 = 87.5 pinned");

    open();
    moveTo(45, 100);
    // The threshold applies to the size of the rotation, so the other direction engages as well.
    send(Event::spin(-0.3));
    EXPECT_EQ(summary(), "turning 1 = 40 pinned");
}

TEST_F(RingSessionKnobs, TheWheelEngagesPinnedAndTurnsAtOnce) {
    open();
    moveTo(45, 100);
    send(Event::wheel(0));
    EXPECT_EQ(summary(), "preview 1");
    // Unlike spin, the wheel event that engages also turns: 40 + 2 × 5 = 50. The single step back
    // then leaves 45 to commit.
    send(Event::wheel(2));
    EXPECT_EQ(summary(), "turning 1 = 50 pinned");
    send(Event::wheel(-1));
    send(Event::release());
    EXPECT_EQ(summary(), "knobCommitted volume 45");
}

TEST_F(RingSessionKnobs, APinnedTurnHoldsItsSliceUntilThePointerComesBackIntoTheHub) {
    open();
    moveTo(45, 100);
    send(Event::wheel(1));
    // This is over slot 4 and far outside slice 1, yet a pinned turn keeps its slice.
    moveTo(180, 200);
    EXPECT_EQ(summary(), "turning 1 = 45 pinned");
    // At 59 the pointer is inside the hub, which abandons the turn without any output; the session
    // stays open and only the later release ends it.
    moveTo(180, 59);
    EXPECT_EQ(summary(), "selecting - latched");
    EXPECT_FALSE(session.isTurnPinned());
    EXPECT_TRUE(dispatcher->outputs().empty());
    send(Event::release());
    EXPECT_EQ(summary(), "cancelled");
}

TEST_F(RingSessionKnobs, AnUnpinnedTurnFollowsThePointerOffItsSlice) {
    open();
    moveTo(45, 100);
    tickAt(0.18);
    // 50 degrees is still slice 1, so the turn survives. Moving to 0 degrees drops it, and the
    // release fires that slot's action with no Knob commit.
    moveTo(50, 120);
    EXPECT_EQ(summary(), "turning 1 = 40");
    moveTo(0, 120);
    EXPECT_EQ(summary(), "selecting 0");
    send(Event::release());
    EXPECT_EQ(summary(), "action a0");
}

TEST_F(RingSessionKnobs, TheHubLatchHoldsTheSelectionEmptyUntilThePointerLeavesTheHub) {
    open();
    moveTo(0, 100);
    moveTo(0, 50);
    EXPECT_EQ(summary(), "selecting - latched");
    moveTo(0, 59);
    EXPECT_EQ(summary(), "selecting - latched");
    moveTo(0, 61);
    EXPECT_EQ(summary(), "selecting 0");

    // Inward inside the hub drops the focus even outside the dead zone.
    open();
    moveTo(0, 30);
    EXPECT_EQ(summary(), "selecting 0");
    moveTo(0, 28);
    EXPECT_EQ(summary(), "selecting - latched");
}

TEST_F(RingSessionKnobs, TheCentreKnobTurnsAndPressesFromTheDeadZone) {
    session.setPressableKnobIDs({"dimmer"});
    open();
    // The start of a wheel gesture engages the centre Knob without moving it, so the value is
    // still 20; one detent back then gives 15.
    send(Event::wheelStarted());
    EXPECT_EQ(summary(), "turning - = 20 pinned");
    send(Event::detents(-1));
    send(Event::release());
    EXPECT_EQ(summary(), "knobCommitted dimmer 15");

    open();
    send(Event::press());
    EXPECT_EQ(summary(), "knobPressed dimmer");
    EXPECT_TRUE(session.fired());

    // With no pressable Knobs a press does nothing, and a click with nothing focused closes the
    // Ring.
    session.setPressableKnobIDs({});
    open();
    send(Event::press());
    EXPECT_EQ(summary(), "selecting -");
    send(Event::click());
    EXPECT_EQ(summary(), "cancelled");

    open(testRingWithoutCentre());
    send(Event::wheel(1));
    EXPECT_EQ(summary(), "selecting -");
}

TEST_F(RingSessionKnobs, BackInTheHubFromASliceTheCentreKnobTurnsButDoesNotPress) {
    session.setPressableKnobIDs({"dimmer"});
    open();
    moveTo(0, 100);
    moveTo(0, 10);
    // The latch left by coming back from slice 0 blocks the press even though the centre Knob is
    // pressable, but not the wheel. Once the wheel has engaged the Knob, the press goes through.
    send(Event::press());
    EXPECT_EQ(summary(), "selecting - latched");
    // Leaving the hub focuses a slot, so the way back latches again.
    moveTo(0, 61);
    moveTo(0, 10);
    send(Event::press());
    EXPECT_EQ(summary(), "selecting - latched");
    send(Event::wheelStarted());
    EXPECT_EQ(summary(), "turning - = 20 pinned");
    send(Event::press());
    EXPECT_EQ(summary(), "knobPressed dimmer");
}

TEST_F(RingSessionKnobs, ASmallPointerMoveAbandonsACentreKnobTurn) {
    open();
    send(Event::wheel(2));
    ASSERT_EQ(summary(), "turning - = 30 pinned");
    // One point of travel, still in the dead zone, is enough to drop the turn, so the 30 it had
    // reached is never committed.
    send(Event::move(1, 0));
    EXPECT_EQ(summary(), "selecting - latched");
    send(Event::release());
    EXPECT_EQ(summary(), "cancelled");
}

TEST_F(RingSessionKnobs, EscapeAbandonsATurnAndKeepsTheRingOpen) {
    open();
    moveTo(45, 100);
    send(Event::detents(3)); // a preview ignores detents until it engages
    EXPECT_EQ(summary(), "preview 1");
    send(Event::wheel(3));
    send(Event::escape());
    EXPECT_EQ(summary(), "selecting -");
    EXPECT_TRUE(dispatcher->outputs().empty());

    send(Event::wheel(1)); // nothing focused, but outside the dead zone: no centre Knob
    EXPECT_EQ(summary(), "selecting -");
    // Nothing was focused, so this focuses slice 1 even inside the hub, and the click pins a turn.
    // Escaping that turn here leaves the latch set, unlike the escape at 100 points; with no turn
    // left, the second escape cancels.
    moveTo(45, 40);
    send(Event::click());
    send(Event::escape());
    EXPECT_EQ(summary(), "selecting - latched");
    send(Event::escape());
    EXPECT_EQ(summary(), "cancelled");
}

TEST_F(RingSessionKnobs, UnavailableSlicesNeverFire) {
    open();
    moveTo(225, 100);
    EXPECT_EQ(summary(), "selecting 5");
    send(Event::click());
    // Number n addresses slot n − 1, so 6 and 7 reach the unavailable Action and Knob. Focus moves
    // to slot 6, but nothing fires and the wheel does not turn it.
    send(Event::number(6));
    send(Event::number(7));
    send(Event::wheel(1));
    EXPECT_EQ(summary(), "selecting 6");
    send(Event::release());
    EXPECT_EQ(summary(), "cancelled");
}

} // namespace
} // namespace orvane::test
