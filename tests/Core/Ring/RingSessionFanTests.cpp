/*
 * Follows a Ring session as its fans open, take a choice and close again. Events go through the
 * fixture to the session, time moves only when a test sets the manual clock, and summary reports
 * either the session's state or the output it dispatched. A fan may open after a rest, by a push
 * past the outer radius, by a click or by a number key. Escape then backs out in stages.
 */
#include "Core/Ring/RingSessionFixture.hpp"

namespace orvane::test {
namespace {

using Event = RingSession::Event;
using RingSessionFans = RingSessionFixture;

// Beyond the outer radius on the volume slot, then over to the group slot without crossing the radius, so only the
// rest can open the fan.
void restOnGroupBeyondTheRadius(RingSessionFixture& f) {
    f.open();
    // Slot 1 has no fan, so the pointer can pass the radius here without opening one.
    f.moveTo(45, 200);
    f.moveTo(90, 200);
}

TEST_F(RingSessionFans, AFanOpensAfterTheRest) {
    restOnGroupBeyondTheRadius(*this);
    EXPECT_EQ(summary(), "selecting 2");
    // The clock still reads 0, so the deadline equals the fan delay itself.
    EXPECT_EQ(session.pendingFanDeadline(), 0.12);
    tickAt(0.11);
    EXPECT_EQ(summary(), "selecting 2");
    EXPECT_EQ(session.openFan(), std::nullopt);
    tickAt(0.12);
    EXPECT_EQ(summary(), "selecting 2/2");
    EXPECT_EQ(session.openFan(), 2);
    EXPECT_EQ(session.pendingFanDeadline(), std::nullopt);
    send(Event::release());
    EXPECT_EQ(summary(), "action c2");
}

TEST_F(RingSessionFans, DriftingMoreThanSixPointsRestartsTheRest) {
    restOnGroupBeyondTheRadius(*this);
    clock->set(0.0625);
    // Six points from where the rest began at (200, 0) is still tolerated. The next move is one
    // point further but seven from that start, so the wait begins again at 0.0625 and ends at
    // 0.1825.
    send(Event::move(200, -6));
    EXPECT_EQ(session.pendingFanDeadline(), 0.12);
    send(Event::move(200, -7));
    EXPECT_EQ(session.pendingFanDeadline(), 0.0625 + 0.12);
    tickAt(0.12);
    EXPECT_EQ(summary(), "selecting 2");
    tickAt(*session.pendingFanDeadline());
    EXPECT_EQ(summary(), "selecting 2/2");
}

TEST_F(RingSessionFans, ATickExactlyAtTheFanDeadlineOpensIt) {
    // 0.05 + 0.12 − 0.05 rounds below 0.12; the owner's tick lands at the sum it read.
    clock->set(0.05);
    restOnGroupBeyondTheRadius(*this);
    tickAt(*session.pendingFanDeadline());
    EXPECT_EQ(summary(), "selecting 2/2");
}

TEST_F(RingSessionFans, AFanWaitingForASlotThePointerLeftStaysShut) {
    restOnGroupBeyondTheRadius(*this);
    moveTo(180, 200);
    // Leaving the slot drops its deadline, so the later tick has nothing to open.
    EXPECT_EQ(session.pendingFanDeadline(), std::nullopt);
    tickAt(0.25);
    EXPECT_EQ(summary(), "selecting 4");
}

TEST_F(RingSessionFans, PushingOutPastTheOuterRadiusOpensTheFanAtOnce) {
    open();
    moveTo(90, 100);
    EXPECT_EQ(session.pendingFanDeadline(), 0.12);
    // At 110° the pointer is within child 2, which spans 90° to 123.75°.
    moveTo(90 + 20, 160);
    EXPECT_EQ(summary(), "selecting 2/2");
    EXPECT_EQ(session.openFan(), 2);
    EXPECT_EQ(session.pendingFanDeadline(), std::nullopt);
    moveTo(90, 100);
    EXPECT_EQ(summary(), "selecting 2");
}

TEST_F(RingSessionFans, WithoutAFanDelayFansOpenAtOnce) {
    RingSession eager(dispatcher, overlayGeometry(), std::nullopt, std::nullopt, clock);
    // This session has its own generation, so events go to it directly; send would reach the
    // fixture's session.
    const auto g = eager.begin(testRing(), {0, 0});
    eager.handle(Event::move(polar(45, 200)), g);
    eager.handle(Event::move(polar(90, 200)), g);
    ASSERT_NE(eager.state().selection(), nullptr);
    EXPECT_EQ(selectionText(*eager.state().selection()), "2/2");
}

TEST_F(RingSessionFans, AKnobsQuickLevelsFanOutAndSetTheLevel) {
    open();
    moveTo(135, 100);
    EXPECT_EQ(summary(), "preview 3");
    // Three quick levels share 135°, 45° apiece around the slot's centre line at 135°. 165°
    // therefore falls in the last, which starts at 157.5°.
    moveTo(135 + 30, 200);
    EXPECT_EQ(summary(), "selecting 3/2");
    send(Event::click());
    EXPECT_EQ(summary(), "knobCommitted bright 100");
}

TEST_F(RingSessionFans, NumberKeysPickSlotsAndThenChildrenOfTheOpenFan) {
    open();
    // Keys count from 1, so 0 and 9 match none of the eight slots and change nothing.
    send(Event::number(0));
    send(Event::number(9));
    EXPECT_EQ(summary(), "selecting -");
    send(Event::number(3));
    EXPECT_EQ(summary(), "selecting 2/-");
    EXPECT_EQ(session.openFan(), 2);
    // The open fan now takes the keys, and it has four children, so 5 is ignored.
    send(Event::number(5));
    EXPECT_EQ(summary(), "selecting 2/-");
    send(Event::number(4));
    EXPECT_EQ(summary(), "selecting 2/3"); // unavailable: focused, never fired
    send(Event::number(2));
    EXPECT_EQ(summary(), "turning 2/1 = 50 pinned");
    // Once a Knob is turning, number keys no longer pick children.
    send(Event::number(1));
    EXPECT_EQ(summary(), "turning 2/1 = 50 pinned");
    send(Event::release());
    EXPECT_EQ(summary(), "knobCommitted mic 50");

    open();
    send(Event::number(2));
    EXPECT_EQ(summary(), "turning 1 = 40 pinned");
}

TEST_F(RingSessionFans, EscapeClosesTheFanThenTheRing) {
    open();
    moveTo(90, 100);
    // Clicking a group inside the radius opens its fan with no child focused.
    send(Event::click());
    ASSERT_EQ(summary(), "selecting 2/-");
    send(Event::escape());
    EXPECT_EQ(summary(), "selecting -");
    EXPECT_EQ(session.openFan(), std::nullopt);
    send(Event::escape());
    EXPECT_EQ(summary(), "cancelled");
}

TEST_F(RingSessionFans, EscapeDuringATurnInAFanClosesTheFanWithIt) {
    open();
    send(Event::number(3));
    send(Event::number(2));
    ASSERT_EQ(summary(), "turning 2/1 = 50 pinned");
    send(Event::escape());
    // One Escape ends the turn and closes the fan. A state rather than an output in the summary
    // shows that no level was committed.
    EXPECT_EQ(summary(), "selecting - latched");
    EXPECT_EQ(session.openFan(), std::nullopt);
    send(Event::escape());
    EXPECT_EQ(summary(), "cancelled");
}

TEST_F(RingSessionFans, AClickInsideAnOpenFanWithNothingFocusedDoesNothing) {
    open();
    moveTo(315, 100);
    send(Event::click());
    EXPECT_EQ(summary(), "selecting 7/-");
    send(Event::click());
    EXPECT_EQ(summary(), "selecting 7/-");
    // One point past the outer radius of 150 is enough to focus the lone child, which the next
    // click fires.
    moveTo(315, 151);
    EXPECT_EQ(summary(), "selecting 7/0");
    send(Event::click());
    EXPECT_EQ(summary(), "action only");
}

} // namespace
} // namespace orvane::test
