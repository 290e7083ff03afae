/*
 * Checks the life of a session: each begin returns a new generation, events from older generations
 * are dropped, and every begin leads to one output, after which the session is idle. Several tests
 * use the dispatcher callback to begin a session from inside a dispatch, which only works if the
 * session has finished with its own state before it hands out the output. The rest cover bad
 * numbers, replacing the Ring or the dead zone while a session is live, and the limits on the
 * constructor's delays.
 */
#include "Core/Ring/RingSessionFixture.hpp"

#include <limits>
#include <random>
#include <stdexcept>

namespace orvane::test {
namespace {

using Event = RingSession::Event;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

using RingSessionLifecycle = RingSessionFixture;

TEST_F(RingSessionLifecycle, EachBeginStartsANewGenerationAndDropsTheOldOnesEvents) {
    EXPECT_EQ(session.begin(testRing(), {0, 0}), 1u);
    // Beginning over a live session ends that one first, so the only output so far is the
    // cancellation of generation 1.
    EXPECT_EQ(session.begin(testRing(), {0, 0}), 2u);
    ASSERT_EQ(dispatcher->outputs().size(), 1u);
    EXPECT_EQ(dispatcher->outputs()[0], RingOutput::cancelled(1));

    // Both events carry the old generation. If either got through, session 2 would be cancelled or
    // have slot 0 focused, and the checks below would fail.
    session.handle(Event::cancel(), 1);
    session.handle(Event::move(0, 100), 1);
    EXPECT_EQ(dispatcher->outputs().size(), 1u);
    EXPECT_EQ(session.state(), RingSession::State::selecting({}));

    session.handle(Event::release(), 2);
    EXPECT_EQ(dispatcher->outputs().back(), RingOutput::cancelled(2));
}

TEST_F(RingSessionLifecycle, AfterItsOutputASessionIgnoresEverythingUntilTheNextBegin) {
    open();
    moveTo(0, 100);
    send(Event::release());
    ASSERT_EQ(summary(), "action a0");
    EXPECT_TRUE(session.fired());
    EXPECT_FALSE(session.ring().has_value());

    // These events carry the current generation, so it is the idle state that must drop them, not
    // the generation check.
    for (const Event& e : {Event::move(0, 100), Event::click(), Event::release(), Event::escape(), Event::press(),
                           Event::cancel(), Event::wheel(1), Event::wheelStarted(), Event::number(1), Event::tick()})
        send(e);
    EXPECT_EQ(dispatcher->outputs().size(), 1u);
    EXPECT_EQ(session.state(), RingSession::State{});

    open();
    EXPECT_FALSE(session.fired());
    EXPECT_EQ(generation, 2u);
}

TEST_F(RingSessionLifecycle, TheDispatcherSeesAnIdleSessionAndMayBeginTheNextOne) {
    open();
    bool sawIdle = false;
    std::uint64_t next = 0;
    // By the time the dispatcher is called, the session must have cleared its state and its Ring.
    // Anything it cleared after the call would wipe out the session begun in here.
    dispatcher->setOnDispatch([&](const RingOutput& output) {
        sawIdle = !session.state().isLive() && !session.ring();
        EXPECT_EQ(dispatcher->outputs().back(), output); // recorded before the callback runs
        if (output.as<RingOutput::Action>()) next = session.begin(testRing(), {10, 10});
    });
    moveTo(0, 100);
    send(Event::click());
    EXPECT_TRUE(sawIdle);
    EXPECT_EQ(next, 2u);
    EXPECT_EQ(session.state(), RingSession::State::selecting({}));
    EXPECT_EQ(session.anchor(), (Point{10, 10}));
    // The nested begin found an idle session, so it had nothing to cancel and the action remains
    // the only output.
    EXPECT_EQ(dispatcher->outputs().size(), 1u);
}

TEST_F(RingSessionLifecycle, ASessionBegunWhileTheOldOneIsCancelledStillGetsItsOwnOutput) {
    open();
    bool restarted = false;
    dispatcher->setOnDispatch([&](const RingOutput&) {
        // The flag limits this to one nested begin. Without it each cancellation would start
        // another session that has to be cancelled in turn, without end.
        if (!std::exchange(restarted, true)) session.begin(testRing(), {0, 0});
    });
    // The outer begin cancels 1, the callback then starts 2, and the outer begin has to notice
    // that and cancel 2 as well before it starts 3.
    EXPECT_EQ(session.begin(testRing(), {0, 0}), 3u);
    EXPECT_EQ(dispatcher->outputs(), (std::vector{RingOutput::cancelled(1), RingOutput::cancelled(2)}));
    EXPECT_TRUE(session.state().isLive());
}

// Random event streams, including every kind of event and out-of-range values: every begin ends in exactly one
// output with its own generation, and nothing comes out while idle.
TEST_F(RingSessionLifecycle, EveryBeginEndsInExactlyOneOutput) {
    // The fixed seed makes a failing round repeatable. The engine's sequence is set by the
    // standard, but the distributions may give other values with another standard library.
    std::mt19937 random(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    session.setPressableKnobIDs({"volume", "dimmer", "mic"});
    for (int round = 0; round < 400; ++round) {
        const std::size_t before = dispatcher->outputs().size();
        // Every third round, starting with round 0, runs without a centre Knob.
        const std::uint64_t g = session.begin(round % 3 ? testRing() : testRingWithoutCentre(), {0, 0});
        ASSERT_EQ(dispatcher->outputs().size(), before);
        const int length = pick(30);
        // The stream stops as soon as an event has ended the session, so a round may use fewer
        // events than it drew.
        for (int i = 0; i < length && session.state().isLive(); ++i) {
            switch (pick(16)) {
            case 0:
            case 1:
            case 2: session.handle(Event::move(polar(real(0, 360), real(0, 260))), g); break;
            // About one in fifty of these moves has a NaN coordinate and so cancels; the others
            // jitter within a few points of the anchor.
            case 3: session.handle(Event::move(pick(50) ? real(-5, 5) : nan, real(-5, 5)), g); break;
            case 4: session.handle(Event::wheel(pick(4) - 2), g); break;
            case 5: session.handle(Event::spin(real(-0.3, 0.3)), g); break;
            case 6: session.handle(Event::detents(pick(5) - 2), g); break;
            // Draws 0 to 9, so 0 and 9 name no slot of the eight.
            case 7: session.handle(Event::number(pick(10)), g); break;
            case 8:
                // A single advance can pass the 0.18 dwell or fall short of it, so ticks land on
                // both sides of a deadline.
                clock->advance(real(0, 0.2));
                session.handle(Event::tick(), g);
                break;
            case 9: session.handle(pick(2) ? Event::hoverEnded() : Event::wheelStarted(), g); break;
            case 10: session.handle(Event::click(), g); break;
            case 11: session.handle(pick(3) ? Event::escape() : Event::release(), g); break;
            case 12: session.handle(Event::press(), g); break;
            case 13: session.handle(Event::nextRing(), g); break;
            // The previous generation's cancel must be ignored here, or the round would end with
            // an output nobody asked for.
            case 14: session.handle(Event::cancel(), g - 1); break;
            default: session.handle(Event::detents(pick(2) ? inf : nan), g); break;
            }
            ASSERT_LE(dispatcher->outputs().size(), before + 1);
        }
        // A stream can be empty or end with the session still live; this cancel supplies the
        // missing output so that the count below holds for every round.
        if (session.state().isLive()) session.handle(Event::cancel(), g);
        ASSERT_EQ(dispatcher->outputs().size(), before + 1) << "round " << round;
        EXPECT_EQ(dispatcher->outputs().back().generation(), g);
        EXPECT_FALSE(session.state().isLive());
    }
}

TEST_F(RingSessionLifecycle, NonFiniteAmountsAreDroppedButANonFinitePointerCancels) {
    open();
    moveTo(45, 100);
    send(Event::click());
    ASSERT_EQ(summary(), "turning 1 = 40 pinned");
    // Clamping alone would not be enough: an infinite turn would land on a bound of the range, and
    // NaN would spoil the value for good.
    for (const Event& e : {Event::wheel(nan), Event::spin(inf), Event::detents(nan), Event::detents(-inf),
                           Event::wheel(inf)})
        send(e);
    EXPECT_EQ(summary(), "turning 1 = 40 pinned");
    // One bad coordinate is enough, and it cancels even a pinned turn.
    send(Event::move(100, inf));
    EXPECT_EQ(summary(), "cancelled");
}

TEST_F(RingSessionLifecycle, ARingOpenedAtANonFiniteAnchorSelectsNothingAndStillEnds) {
    generation = session.begin(testRing(), {nan, 0});
    moveTo(0, 100);
    send(Event::click());
    // Comparing the whole list rules out both an action from slot 0 and a second output.
    EXPECT_EQ(dispatcher->outputs(), std::vector{RingOutput::cancelled(1)});
}

TEST_F(RingSessionLifecycle, ReplacingTheRingKeepsTheSlotsAndTheDwellClock) {
    open();
    clock->set(0.125);
    moveTo(45, 100);
    // Same slots, new value: the preview shows 70 at once, while the deadline still counts from
    // 0.125.
    session.replaceRing(testRing(knob("volume", 70, 0, 100, 5)));
    ASSERT_NE(session.state().knob(), nullptr);
    EXPECT_EQ(session.state().knob()->value(), 70);
    EXPECT_EQ(session.pendingDwellDeadline(), 0.125 + 0.18);

    // Other slots in another order: ignored.
    const Ring current = *session.ring();
    auto slots = current.slots();
    // The ids are the same set, but slots 0 and 4 trade places, which is enough for the
    // replacement to be refused.
    std::swap(slots[0], slots[4]);
    session.replaceRing(Ring(current.name(), slots, current.centerKnob()));
    EXPECT_EQ(*session.ring(), current);

    // A turn keeps the value it reached.
    send(Event::wheel(2));
    session.replaceRing(testRing(knob("volume", 10, 0, 100, 5)));
    EXPECT_EQ(summary(), "turning 1 = 80 pinned");
    send(Event::release());
    EXPECT_EQ(summary(), "knobCommitted volume 80");
}

TEST_F(RingSessionLifecycle, ANewDeadZoneRebuildsTheGeometry) {
    open();
    moveTo(0, 30);
    ASSERT_EQ(summary(), "selecting 0");
    session.setDeadZone(RingDeadZone::standard);
    EXPECT_EQ(session.configuration().deadZone(), RingDeadZone::standard);
    session.setDeadZone(RingDeadZone::extraLarge);
    EXPECT_EQ(session.deadZone(), RingDeadZone::extraLarge);
    EXPECT_EQ(session.configuration().hubRadius(), 60);
    // The pointer goes outward from 30 to 31, which is still within the largest dead zone of 32,
    // so slot 2 gets no focus and the one on slot 0 is lost.
    moveTo(90, 31);
    EXPECT_EQ(summary(), "selecting - latched");
}

TEST(RingSessionConstruction, RefusesDelaysThatAreNotFiniteOrNegative) {
    auto dispatcher = std::make_shared<PreviewActionDispatcher>();
    auto clock = std::make_shared<ManualClock>();
    EXPECT_THROW(RingSession(dispatcher, overlayGeometry(), -0.1, 0.12, clock), std::invalid_argument);
    // NaN is not less than zero, so a check of the sign alone would let it through.
    EXPECT_THROW(RingSession(dispatcher, overlayGeometry(), 0.18, nan, clock), std::invalid_argument);
    RingSession session(dispatcher, overlayGeometry(), std::nullopt, std::nullopt, clock);
    EXPECT_THROW(session.setDwellDuration(inf), std::invalid_argument);
    // Zero is the lowest delay accepted.
    session.setDwellDuration(0);
    EXPECT_EQ(session.dwellDuration(), 0.0);
}

} // namespace
} // namespace orvane::test
