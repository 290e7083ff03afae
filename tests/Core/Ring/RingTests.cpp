/*
 * Checks what the Ring constructor accepts, what it rejects and in which order, then what a Ring
 * lists at a path and how slices are copied. The helpers build on eight empty slots, which form a
 * valid Ring, and the tests replace single slots so that each case differs only in what it is
 * about. Rejections are compared by reason, since one set of slots can break several rules at
 * once.
 */
#include "Base/Support/Text.hpp"
#include "Core/Ring/Ring.hpp"
#include "Core/Ring/RingValidationError.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Reason = RingValidationError::Reason;

RingSlice actionSlice(std::string id, RingAction action = RingAction::system("darkMode")) {
    RingSlice slice;
    slice.id = std::move(id);
    slice.title = "Dark Mode";
    slice.symbol = "moon";
    slice.kind = RingSlice::Kind::action(std::move(action));
    return slice;
}

// Only the step varies, which is enough to make two setups of the same Knob conflict.
RingKnob volume(double step = 1) {
    return RingKnob("volume", "%", 50, {0, 100}, step, {0, 50, 100}, std::nullopt, "Mute");
}

// The tint, title and symbol are set so that the path test can see them carried over to the Knob's
// levels.
RingSlice knobSlice(std::string id, RingKnob knob) {
    RingSlice slice;
    slice.id = std::move(id);
    slice.title = "Volume";
    slice.symbol = "speaker.wave.2";
    slice.tint = RingPalette::mint;
    slice.kind = RingSlice::Kind::knob(std::move(knob));
    return slice;
}

RingSlice group(std::string id, std::vector<RingSlice> children) {
    RingSlice slice;
    slice.id = std::move(id);
    slice.kind = RingSlice::Kind::group(std::move(children));
    return slice;
}

// The ids run from s0 to s7, and the cases below reuse some of them on purpose to force
// duplicates.
std::vector<RingSlice> emptySlots() {
    std::vector<RingSlice> slots;
    for (int i = 0; i < 8; ++i) slots.push_back(RingSlice::empty("s" + std::to_string(i)));
    return slots;
}

// Takes the slots by value, so the caller's list is untouched and calls can be nested to change
// several slots. The index is not checked and must be below the number of slots.
std::vector<RingSlice> with(std::vector<RingSlice> slots, std::size_t index, RingSlice slice) {
    slots[index] = std::move(slice);
    return slots;
}

// The prefix keeps child ids apart when one Ring holds two groups, since ids must be unique across
// slots and children.
std::vector<RingSlice> children(std::size_t count, const std::string& prefix = "c") {
    std::vector<RingSlice> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(actionSlice(prefix + std::to_string(i)));
    return out;
}

TEST(Ring, ConstructorThrowsTheFirstFailingCheck) {
    auto seven = emptySlots();
    seven.pop_back();
    auto nine = emptySlots();
    nine.push_back(RingSlice::empty("s8"));
    // A group inside a group is rejected even when the inner one has no children.
    const auto nested = group("g", {group("inner", {})});
    // Each case names the reason expected first. Nine slots with a duplicate id must report the
    // count, which shows that the count is checked before the slots are walked. The last two cases
    // hold the same two faults in opposite order and expect opposite reasons.
    struct Case {
        const char* name;
        std::vector<RingSlice> slots;
        std::optional<RingKnob> center;
        Reason reason;
    } cases[] = {
        {"seven slots", seven, std::nullopt, Reason::slotCount},
        {"nine slots, even with a duplicate", [&] { auto s = nine; s[1].id = "s0"; return s; }(), std::nullopt,
         Reason::slotCount},
        {"two slots with one id", with(emptySlots(), 1, RingSlice::empty("s0")), std::nullopt,
         Reason::duplicateSliceID},
        {"child with a slot's id", with(emptySlots(), 2, group("g", {actionSlice("s5")})), std::nullopt,
         Reason::duplicateSliceID},
        {"nested group", with(emptySlots(), 0, nested), std::nullopt, Reason::nestedGroup},
        {"nine children", with(emptySlots(), 0, group("g", children(9))), std::nullopt, Reason::groupSize},
        {"invalid action", with(emptySlots(), 3, actionSlice("s3", RingAction::folder("~"))), std::nullopt,
         Reason::invalidPayload},
        {"invalid action in a group", with(emptySlots(), 3, group("g", {actionSlice("a", RingAction::link("x"))})),
         std::nullopt, Reason::invalidPayload},
        {"two setups of one Knob", with(with(emptySlots(), 0, knobSlice("v1", volume(1))), 1, knobSlice("v2", volume(5))),
         std::nullopt, Reason::conflictingKnob},
        {"child Knob conflicts with a slot Knob",
         with(with(emptySlots(), 0, knobSlice("v1", volume(1))), 1, group("g", {knobSlice("v2", volume(5))})),
         std::nullopt, Reason::conflictingKnob},
        {"hub conflicts with a slot", with(emptySlots(), 0, knobSlice("v1", volume(1))), volume(5),
         Reason::conflictingKnob},
        // Slot order decides which failure comes first.
        {"duplicate before a later bad payload",
         with(with(emptySlots(), 1, RingSlice::empty("s0")), 2, actionSlice("x", RingAction::folder("~"))),
         std::nullopt, Reason::duplicateSliceID},
        {"bad payload before a later duplicate",
         with(with(emptySlots(), 1, actionSlice("x", RingAction::folder("~"))), 2, RingSlice::empty("s0")),
         std::nullopt, Reason::invalidPayload},
    };
    for (const auto& c : cases) {
        try {
            Ring("Test", c.slots, c.center);
            // Reached only if the constructor returned, which means the case was wrongly accepted.
            ADD_FAILURE() << c.name;
        } catch (const RingValidationError& e) {
            EXPECT_EQ(e.reason(), c.reason) << c.name << ": " << e.what();
        }
    }
}

TEST(Ring, AcceptsWhatTheChecksAllow) {
    // One Knob may appear in several slots, and in the hub too, as long as its setup is the same
    // everywhere.
    const auto sameKnobTwice = with(with(emptySlots(), 0, knobSlice("v1", volume())), 1, knobSlice("v2", volume()));
    EXPECT_NO_THROW(Ring("", sameKnobTwice, volume()));
    EXPECT_NO_THROW(Ring("Hub only", emptySlots(), volume(5))); // a hub Knob in no slot is never compared
    EXPECT_NO_THROW(Ring("Empty group", with(emptySlots(), 0, group("g", {}))));
    // Eight children is the upper limit; the nine in the rejected case are one too many.
    EXPECT_NO_THROW(Ring("Eight children", with(emptySlots(), 0, group("g", children(8)))));
    // The hub's id is not a slice id.
    auto slots = emptySlots();
    slots[0].id = "volume";
    EXPECT_NO_THROW(Ring("Hub id", slots, volume()));
}

TEST(Ring, SlicesAtAPath) {
    // The badges compared below are numbers as text, so the locale is fixed rather than taken from
    // the machine.
    text::ScopedLocale english("en_US");
    auto slots = emptySlots();
    slots[2] = group("g", children(3));
    slots[3] = knobSlice("volume", volume());
    // Shares its Knob with slot 3 in the same setup, so the constructor accepts both, and only the
    // missing output sets them apart.
    slots[4] = knobSlice("off", volume());
    slots[4].unavailable = "No output";
    slots[5] = knobSlice("nostops", RingKnob("micGain", "%", 50, {0, 100}, 1));
    // Without the prefix "d" these children would repeat c0 and c1 from slot 2 and the constructor
    // would throw.
    slots[6] = group("g2", children(2, "d"));
    slots[6].unavailable = "Not now";
    const Ring ring("Test", slots);

    // The empty path stands for the Ring's own slots.
    EXPECT_EQ(ring.slices({}), slots);
    EXPECT_EQ(ring.slices({2}), children(3));
    EXPECT_TRUE(ring.slices({0}).empty());  // empty slot
    EXPECT_TRUE(ring.slices({4}).empty());  // unavailable Knob
    EXPECT_TRUE(ring.slices({5}).empty());  // no stops
    EXPECT_TRUE(ring.slices({6}).empty());  // unavailable group
    // Indices on either side of 0 to 7 give an empty list instead of an error.
    EXPECT_TRUE(ring.slices({-1}).empty());
    EXPECT_TRUE(ring.slices({8}).empty());
    // Groups cannot nest, so nothing lies below a child.
    EXPECT_TRUE(ring.slices({2, 0}).empty());

    // An available Knob with stops opens like a group, with one level slice for each stop.
    const auto levels = ring.slices({3});
    // An assertion, because the loop below indexes the three badges by level.
    ASSERT_EQ(levels.size(), 3u);
    const char* badges[] = {"0", "50", "100"};
    for (std::size_t j = 0; j < levels.size(); ++j) {
        const auto& level = levels[j];
        EXPECT_EQ(level.id, "volume.level" + std::to_string(j));
        EXPECT_EQ(level.title, "Volume");
        EXPECT_EQ(level.symbol, "speaker.wave.2");
        EXPECT_EQ(level.badge, badges[j]);
        EXPECT_EQ(level.tint, RingPalette::mint);
        ASSERT_TRUE(level.kind.asLevel());
        // Each level carries the whole Knob with its value set to the stop, so the middle one is
        // the volume Knob at 50.
        EXPECT_EQ(*level.kind.asLevel(), volume().withValue(volume().stops()[j]));
        // One check covers all three fields, since the expression is false only when none of them
        // is set.
        EXPECT_FALSE(level.unavailable || level.detail || level.smart);
    }
}

TEST(RingSlice, EmptyAndCopies) {
    const auto empty = RingSlice::empty("s1");
    EXPECT_EQ(empty.title, "");
    EXPECT_EQ(empty.symbol, "circle.dotted");
    EXPECT_TRUE(empty.kind.isEmpty());
    EXPECT_FALSE(empty.badge || empty.unavailable || empty.detail || empty.tint || empty.smart);

    auto slice = actionSlice("a");
    slice.badge = "3";
    slice.detail = "Now on";
    // The second argument becomes the copy's unavailable text, while detail and badge carry over
    // from the original.
    const auto changed = slice.withKind(RingSlice::Kind::empty(), "Gone");
    EXPECT_TRUE(changed.kind.isEmpty());
    EXPECT_EQ(changed.unavailable, "Gone");
    EXPECT_EQ(changed.detail, "Now on");
    EXPECT_EQ(changed.badge, "3");

    // The arguments are not treated alike: a missing title keeps the old one, while a missing
    // detail clears "Now on".
    const auto retitled = slice.withTitle(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(retitled.title, "Dark Mode");
    EXPECT_EQ(retitled.detail, std::nullopt);
    EXPECT_EQ(slice.withTitle("Light Mode", "Off", "Later").title, "Light Mode");
    EXPECT_EQ(retitled.kind, slice.kind);
    // The Knob inside is the same, so the two must differ by kind alone.
    EXPECT_NE(slice.withKind(RingSlice::Kind::level(volume()), std::nullopt).kind,
              slice.withKind(RingSlice::Kind::knob(volume()), std::nullopt).kind);
}

} // namespace
} // namespace orvane
