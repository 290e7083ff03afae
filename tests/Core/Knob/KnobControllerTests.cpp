/*
 * Follows Knobs through a controller session with fake targets that log each call. live() reads
 * the targets of a Ring's Knobs and returns a copy showing what it read, preview() writes while a
 * Knob turns, and commit(), rollback() or press() settles what becomes of the turn. Between these
 * calls the controller keeps a snapshot per readable Knob, with the value on the grid and the
 * value as read; preview() and commit() write nothing without one. The last tests cover Knobs that
 * send keystrokes, per-app volume targets and setExact(), which does a complete change in one
 * call.
 */
#include "Core/Knob/KnobController.hpp"

#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Ring/RingTestRings.hpp"
#include "Core/Knob/FakeKeys.hpp"
#include "Core/Knob/FakeKnobTarget.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace orvane {
namespace {

using test::FakeKnobTarget;
using Calls = std::vector<std::string>;

constexpr Point kAnchor{100, 200};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Returned as a shared pointer so that a test can hand the target to a controller and still script
// it and read its log.
std::shared_ptr<FakeKnobTarget> fake(const std::string& id, KnobReadback readback) {
    return std::make_shared<FakeKnobTarget>(id, std::move(readback));
}

// Slot 0 holds `knob`; the other slots are empty.
Ring oneKnobRing(const RingKnob& knob, std::optional<RingKnob> center = std::nullopt) {
    std::vector<RingSlice> slots{test::knobSlice("k", knob)};
    // Fills the ring up to eight slots, each with an ID of its own.
    for (int i = 1; i < 8; ++i) slots.push_back(test::emptySlice("e" + std::to_string(i)));
    return Ring("One", std::move(slots), std::move(center));
}

const RingSlice& slot(const Ring& ring, std::size_t index) { return ring.slots().at(index); }
// Holds just for a slot that contains a Knob, as the result of asKnob() is used unchecked.
double knobValue(const Ring& ring, std::size_t index) { return slot(ring, index).kind.asKnob()->value(); }

TEST(KnobController, OpeningReadsEveryKnobAndShowsItOnTheStepGrid) {
    auto volume = fake("volume", KnobReadback::value(37.4));
    volume->detailText = "Speakers";
    auto mic = fake("mic", KnobReadback::value(120));
    auto bright = fake("bright", KnobReadback::value(-5));
    bright->pressTitleText = "Reset";
    auto dimmer = fake("dimmer", KnobReadback::unavailable("Dimmer asleep"));
    KnobController controller({volume, mic, bright, dimmer}, nullptr);

    const Ring live = controller.live(test::testRing(), kAnchor);

    EXPECT_EQ(knobValue(live, 1), 35);
    EXPECT_EQ(slot(live, 1).detail, "Speakers");
    EXPECT_EQ(slot(live, 2).kind.asGroup()->at(1).kind.asKnob()->value(), 100); // above the range: the upper bound
    EXPECT_EQ(knobValue(live, 3), 0);                                            // below: the lower bound
    EXPECT_EQ(slot(live, 3).kind.asKnob()->pressTitle(), "Reset");
    // No target: the slot stays and says why; the old reason is replaced.
    EXPECT_EQ(slot(live, 6).unavailable, "Not available yet");
    EXPECT_EQ(knobValue(live, 6), 0);
    // A hub Knob that cannot be read leaves the hub.
    EXPECT_FALSE(live.centerKnob());
    // The snapshot keeps 37.4 beside the 35 on show, so that a rollback can return to the exact
    // value. A reading out of range is clamped before it is kept: 120 becomes 100 in both places.
    EXPECT_EQ(controller.snapshots().at("volume"), (KnobController::Snapshot{35, 37.4}));
    EXPECT_EQ(controller.snapshots().at("mic"), (KnobController::Snapshot{100, 100}));
    EXPECT_FALSE(controller.snapshots().contains("dimmer"));
}

TEST(KnobController, AKnobPlacedTwiceIsReadOnceAndShowsOneValue) {
    auto volume = fake("volume", KnobReadback::value(62));
    // The second target answers 1, so a value of 60 below shows that the first was used.
    KnobController controller({volume, fake("volume", KnobReadback::value(1))}, nullptr); // the first one wins
    const RingKnob knob = test::knob("volume", 40, 0, 100, 5);
    const Ring live = controller.live(oneKnobRing(knob, knob), kAnchor);
    // The Knob sits in a slot and in the hub, yet one read serves both; 62 then snaps to 60 on the
    // grid of 5.
    EXPECT_EQ(volume->calls, Calls{"read"});
    EXPECT_EQ(knobValue(live, 0), 60);
    EXPECT_EQ(live.centerKnob()->value(), 60);
}

TEST(KnobController, ReadBacksBecomeValuesOrReasons) {
    struct Case {
        KnobReadback readback;
        std::optional<double> shown; // nullopt: the reason below
        std::string reason;
        ClosedRange range{0, 10};
    };
    // The Knob below runs from 0 to 10 in steps of 4. 10 is 2.5 steps, rounds to 3 and gives 12,
    // which is clamped to 10. 9.5 is 2.375 steps and gives 8, and 6 is 1.5 steps and gives 8 as
    // well. A ranged reading brings its own bounds: 30 is 7.5 steps and becomes 32 within 0 to 60.
    const std::vector<Case> cases{
        {KnobReadback::value(10), 10, ""},   // snapped past the upper bound, clamped back
        {KnobReadback::value(9.5), 8, ""},
        {KnobReadback::value(6), 8, ""},     // halves round away from zero
        {KnobReadback::value(kNaN), {}, "Can't read this value"},
        {KnobReadback::value(std::numeric_limits<double>::infinity()), {}, "Can't read this value"},
        {KnobReadback::ranged(30, 0, 60), 32, "", {0, 60}},
        {KnobReadback::ranged(kNaN, 0, 60), {}, "Can't read this value"},
        {KnobReadback::ranged(3, 5, 5), {}, "Can't read this value"}, // a range the Knob cannot move onto
        {KnobReadback::unavailable("No track"), {}, "No track"},
    };
    for (const auto& c : cases) {
        KnobController controller({fake("k", c.readback)}, nullptr);
        const Ring live = controller.live(oneKnobRing(test::knob("k", 0, 0, 10, 4)), kAnchor);
        if (c.shown) {
            EXPECT_EQ(knobValue(live, 0), *c.shown);
            EXPECT_EQ(slot(live, 0).kind.asKnob()->range(), c.range);
            EXPECT_FALSE(slot(live, 0).unavailable);
        } else {
            EXPECT_EQ(slot(live, 0).unavailable, c.reason);
            // A failed read must leave no snapshot, or a later turn would be written to a target
            // whose state is unknown.
            EXPECT_FALSE(controller.snapshots().contains("k"));
        }
    }
}

// Starts each test inside an open session, with the volume Knob in slot 0 and the timer Knob in
// the hub.
class KnobSessionTest : public ::testing::Test {
protected:
    // Gives the volume Knob as it would look after being turned to this value.
    RingKnob turned(double value) const { return volumeKnob.withValue(value); }

    std::shared_ptr<FakeKnobTarget> volume = fake("volume", KnobReadback::value(37.4));
    std::shared_ptr<FakeKnobTarget> timer = fake("timer", KnobReadback::value(5));
    RingKnob volumeKnob = test::knob("volume", 40, 0, 100, 5);
    RingKnob timerKnob = test::knob("timer", 5, 0, 10, 1);
    KnobController controller{{volume, timer}, nullptr};
    Ring ring = oneKnobRing(volumeKnob, timerKnob);

    void SetUp() override {
        timer->pressable = true;
        controller.live(ring, kAnchor);
        // The opening reads are removed from the logs, so tests see just the calls they cause.
        volume->calls.clear();
        timer->calls.clear();
    }
};

TEST_F(KnobSessionTest, PreviewWritesOnlyChangesFromTheLastValue) {
    // The comparison is with the 35 on show, not with the 37.4 that was read.
    EXPECT_TRUE(controller.preview(turned(35))); // the opening value: nothing to write
    EXPECT_TRUE(controller.preview(turned(40)));
    EXPECT_TRUE(controller.preview(turned(40)));
    EXPECT_TRUE(controller.preview(turned(35))); // back to the opening value: written too
    EXPECT_EQ(volume->calls, (Calls{"write 40", "write 35"}));
}

TEST_F(KnobSessionTest, ARefusedPreviewChangesNothing) {
    volume->refuseWrites = true;
    EXPECT_FALSE(controller.preview(turned(40)));
    controller.rollbackAll(); // nothing was written, so nothing is restored
    volume->refuseWrites = false;
    // The refused 40 was not remembered as the last value, so the same 40 is written again. The
    // log has both attempts because the fake records refused writes.
    EXPECT_TRUE(controller.preview(turned(40)));
    EXPECT_EQ(volume->calls, (Calls{"write 40", "write 40"}));
}

TEST_F(KnobSessionTest, RollbackRestoresTheValueAsReadAndTheKnobCanTurnAgain) {
    controller.rollback("volume"); // read but never written: untouched
    controller.preview(turned(50));
    controller.rollback("volume");
    // The first rollback already undid the turn, so repeating it restores nothing.
    controller.rollback("volume");
    controller.preview(turned(45));
    controller.rollbackAll();
    // Both restores use the 37.4 from the opening read and not the snapped 35, which would leave
    // the volume slightly changed.
    EXPECT_EQ(volume->calls, (Calls{"write 50", "restore 37.4", "write 45", "restore 37.4"}));
}

TEST_F(KnobSessionTest, CommitWritesTheFinalValueThenCommitsAndForgetsTheKnob) {
    controller.preview(turned(45));
    // 50 differs from the previewed 45, so it is written before the target is asked to commit.
    EXPECT_TRUE(controller.commit(turned(50)));
    // Commit removed the snapshot, so this cannot undo a value that was accepted.
    controller.rollbackAll();
    EXPECT_EQ(volume->calls, (Calls{"write 45", "write 50", "commit 50"}));
    EXPECT_TRUE(controller.preview(turned(55))); // forgotten: no snapshot, nothing written
    EXPECT_EQ(volume->calls.size(), 3u);
}

TEST_F(KnobSessionTest, CommitReportsARefusedWriteOrAFailedCommitWithoutRestoring) {
    volume->refuseWrites = true;
    // A refused write ends the commit early; the target's own commit is not called.
    EXPECT_FALSE(controller.commit(turned(50)));
    EXPECT_EQ(volume->calls, Calls{"write 50"});

    timer->commitResult = false;
    // The write succeeded and stays in place even though the commit failed, as no restore follows.
    EXPECT_FALSE(controller.commit(timerKnob.withValue(7)));
    EXPECT_EQ(timer->calls, (Calls{"write 7", "commit 7"}));
}

TEST_F(KnobSessionTest, AKnobWhoseReadFailedIsNeitherPreviewedNorCommitted) {
    volume->readback = KnobReadback::unavailable("Muted");
    controller.live(ring, kAnchor);
    volume->calls.clear();
    // Both calls return true: a Knob that could not be read has nothing to write, which does not
    // count as a failure.
    EXPECT_TRUE(controller.preview(turned(50)));
    EXPECT_TRUE(controller.commit(turned(50)));
    EXPECT_TRUE(volume->calls.empty());
}

TEST_F(KnobSessionTest, APressedKnobIsLeftAloneByRollback) {
    controller.preview(timerKnob.withValue(8));
    // Pressing takes the Knob out of the rollback, so the written 8 stays while the volume goes
    // back to 37.4.
    controller.press(timerKnob.withValue(8));
    controller.preview(turned(50));
    controller.rollbackAll();
    EXPECT_EQ(timer->calls, (Calls{"write 8", "press"}));
    EXPECT_EQ(volume->calls, (Calls{"write 50", "restore 37.4"}));
    EXPECT_EQ(controller.pressableIDs(), std::set<std::string>{"timer"});
}

TEST_F(KnobSessionTest, RefreshRereadsOneKnobUnlessItIsBeingTurned) {
    Ring live = controller.live(ring, kAnchor);
    volume->readback = KnobReadback::value(80);
    timer->readback = KnobReadback::value(9);
    // Just the timer is read again. The volume's new readback of 80 must not show up in slot 0.
    live = controller.refresh(live, ring, "timer", kAnchor);
    EXPECT_EQ(live.centerKnob()->value(), 9);
    EXPECT_EQ(knobValue(live, 0), 35); // other Knobs keep their values

    controller.preview(turned(50));
    // The volume is in the middle of a turn, and a fresh reading would replace the value being
    // chosen, so the ring comes back unchanged. An ID that is not on the ring has the same result.
    EXPECT_EQ(controller.refresh(live, ring, "volume", kAnchor), live);
    EXPECT_EQ(controller.refresh(live, ring, "missing", kAnchor), live);
}

using test::FakeKeys;

constexpr int kDecrease = 1, kIncrease = 2, kPress = 3;

RingKnob keystrokeKnob() {
    return KnobLibrary::custom("custom.zoom", {kDecrease, {}}, {kIncrease, {}}, KeyChord{kPress, {}}, std::nullopt,
                               DetentSensitivity::medium);
}

TEST(KnobControllerKeystrokes, DetentsSendChordsToTheAppInFrontAtOpening) {
    auto keys = std::make_shared<FakeKeys>();
    // No targets are passed in; the keystroke Knob needs just the sender.
    KnobController controller({}, keys);
    const RingKnob knob = keystrokeKnob();
    const Ring live = controller.live(oneKnobRing(knob), kAnchor);
    EXPECT_EQ(knobValue(live, 0), 0);
    EXPECT_EQ(controller.pressableIDs(), std::set<std::string>{"custom.zoom"});

    // Each step away from the last value sends one chord: 0 to 3 sends three increases, and 3 back
    // to 1 sends two decreases.
    EXPECT_TRUE(controller.preview(knob.withValue(3)));
    EXPECT_TRUE(controller.preview(knob.withValue(1)));
    controller.rollbackAll(); // keystrokes stay sent
    EXPECT_EQ(keys->posted, (std::vector{kIncrease, kIncrease, kIncrease, kDecrease, kDecrease}));

    keys->front = 7; // another app came to the front
    // The session keeps sending to the app that was in front when it opened, so neither this turn
    // nor the press reaches the new one.
    EXPECT_FALSE(controller.preview(knob.withValue(2)));
    controller.press(knob);
    EXPECT_EQ(keys->posted.size(), 5u);

    // A new session reads afresh: the count starts at 0 and goes to the new app.
    controller.live(oneKnobRing(knob), kAnchor);
    // From the fresh count of 0, -1 sends one decrease, and the press makes seven chords in all.
    controller.preview(knob.withValue(-1));
    controller.press(knob);
    EXPECT_EQ(keys->posted, (std::vector{kIncrease, kIncrease, kIncrease, kDecrease, kDecrease, kDecrease, kPress}));
}

TEST(KnobControllerKeystrokes, WithoutASenderOrAnAppInFrontTheKnobIsUnavailable) {
    const Ring ring = oneKnobRing(keystrokeKnob());
    EXPECT_EQ(slot(KnobController({}, nullptr).live(ring, kAnchor), 0).unavailable, "Not available yet");
    auto keys = std::make_shared<FakeKeys>();
    // There is a sender this time but no app in front, which gives a different reason from a
    // missing sender.
    keys->front.reset();
    EXPECT_EQ(slot(KnobController({}, keys).live(ring, kAnchor), 0).unavailable, "No app to send to");
}

TEST(KnobControllerAppVolume, PerAppTargetsAreMadeOnDemandForOneSession) {
    std::vector<std::int32_t> asked;
    // Records each process ID it is asked for, so the test can tell IDs that were rejected unread
    // from those that had no target.
    auto factory = [&](std::int32_t pid) -> std::shared_ptr<KnobTarget> {
        asked.push_back(pid);
        if (pid != 4242) return nullptr; // gone, or this program
        auto target = fake("appVolume.4242", KnobReadback::value(80));
        target->pressable = true;
        return target;
    };
    KnobController controller({}, nullptr, factory);
    const auto appKnob = [](const std::string& id) { return test::knob(id, 50, 0, 100, 1); };

    const Ring live = controller.live(oneKnobRing(appKnob("appVolume.4242")), kAnchor);
    EXPECT_EQ(knobValue(live, 0), 80);
    EXPECT_EQ(controller.pressableIDs(), std::set<std::string>{"appVolume.4242"});

    // Just 77 gets as far as the factory, which has no target for it. The others are turned away
    // while the ID is parsed: letters, trailing text, nothing after the dot, a plus sign, and a
    // number too large for 32 bits.
    for (const std::string id : {"appVolume.77", "appVolume.abc", "appVolume.12x", "appVolume.", "appVolume.+5",
                                 "appVolume.99999999999"}) {
        EXPECT_EQ(slot(controller.live(oneKnobRing(appKnob(id)), kAnchor), 0).unavailable, "Not available yet") << id;
    }
    EXPECT_EQ(asked, (std::vector<std::int32_t>{4242, 77}));
    // Targets made on demand belong to the session that needed them, so the next live() must not
    // leave 4242 pressable.
    EXPECT_TRUE(controller.pressableIDs().empty()); // the last session dropped it
}

TEST(KnobControllerSetExact, SetsOnlySceneKnobsToValuesOnTheirGrid) {
    auto volume = fake("volume", KnobReadback::value(20));
    auto seek = fake("seek", KnobReadback::value(20));
    KnobController controller({volume, seek}, nullptr);
    // These are off the grid, above the range, below it and not a number. Each is refused before
    // the target is even read, as the empty log below shows.
    for (const double refused : {37.5, 101.0, -1.0, kNaN}) EXPECT_FALSE(controller.setExact("volume", refused, kAnchor));
    // This Knob has a working target and the value is in range, but it is not one that a scene may
    // set.
    EXPECT_FALSE(controller.setExact("seek", 10, kAnchor));
    EXPECT_FALSE(controller.setExact("dimmer", 30, kAnchor)); // no target
    EXPECT_TRUE(volume->calls.empty());
    EXPECT_TRUE(seek->calls.empty());

    EXPECT_TRUE(controller.setExact("volume", 40, kAnchor));
    // One call runs the whole sequence of read, write and commit, and leaves no snapshot for a
    // later rollback to act on.
    EXPECT_EQ(volume->calls, (Calls{"read", "write 40", "commit 40"}));
    EXPECT_TRUE(controller.snapshots().empty());

    volume->refuseWrites = true;
    EXPECT_FALSE(controller.setExact("volume", 40, kAnchor));
    volume->readback = KnobReadback::unavailable("No output");
    EXPECT_FALSE(controller.setExact("volume", 40, kAnchor));
    // The failed attempts must clear up after themselves too: the refused write had been read
    // first and so had a snapshot to drop.
    EXPECT_TRUE(controller.snapshots().empty());
}

} // namespace
} // namespace orvane
