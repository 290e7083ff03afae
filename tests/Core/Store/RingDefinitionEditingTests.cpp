/*
 * Exercises editing a stored Ring in place: moving, swapping, placing and clearing slots, and
 * adding, moving, replacing and removing the children of a Group. Two rules run through it: most
 * edits that bring in a slice rename it when its ID is taken, and a refused edit leaves the
 * definition exactly as it was. The refusals are therefore tested by copying the Ring, making the
 * calls and comparing the whole definitions.
 */
#include "Core/Store/RingDefinition.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

SliceDefinition definedSlice(std::string id, SliceContent content = SliceContent::knob("volume")) {
    return {std::move(id), "T", "circle", std::nullopt, std::move(content)};
}

SliceDefinition groupSlice(std::string id, std::vector<SliceDefinition> children) {
    return definedSlice(std::move(id), SliceContent::group(std::move(children)));
}

std::vector<std::string> slotIDs(const RingDefinition& ring) {
    std::vector<std::string> ids;
    for (const auto& s : ring.slots) ids.push_back(s.id);
    return ids;
}

// The result of asGroup is dereferenced without a check, so the slot must be in range and hold a
// Group made of stored children.
std::vector<std::string> childIDs(const RingDefinition& ring, int slot) {
    std::vector<std::string> ids;
    for (const auto& c : *ring.slots[static_cast<std::size_t>(slot)].content.asGroup()) ids.push_back(c.id);
    return ids;
}

// The suffix counts up from 2 and takes the first gap: with a and a-3 in use the answer is a-2,
// with a and a-2 it is a-3. An empty ID becomes "slice" and then follows the same rule.
TEST(RingDefinitionEditing, UniqueTakesTheFirstFreeSuffix) {
    EXPECT_EQ(RingDefinition::unique("a", {}), "a");
    EXPECT_EQ(RingDefinition::unique("a", {"a", "a-3"}), "a-2");
    EXPECT_EQ(RingDefinition::unique("a", {"a", "a-2"}), "a-3");
    EXPECT_EQ(RingDefinition::unique("", {}), "slice");
    EXPECT_EQ(RingDefinition::unique("", {"slice"}), "slice-2");
}

TEST(RingDefinitionEditing, AllIDsListsGroupChildrenButNotSmartGroups) {
    auto ring = RingDefinition::blank("r", "R");
    ring.slots[1] = groupSlice("g", {definedSlice("c1"), definedSlice("c2")});
    ring.slots[2] = definedSlice("s", SliceContent::smart(SmartGroup::clips));
    EXPECT_TRUE(ring.allIDs().count("c2"));
    EXPECT_TRUE(ring.allIDs().count("s"));
    // The argument is a slot to leave out together with its children, so that whatever replaces
    // the slot may reuse their IDs.
    EXPECT_FALSE(ring.allIDs(1).count("c1"));
    EXPECT_FALSE(ring.allIDs(1).count("g"));
    // Eight slot IDs plus the children c1 and c2. The Smart Group adds only its own ID, s.
    EXPECT_EQ(ring.allIDs().size(), 10u);
}

TEST(RingDefinitionEditing, MoveSlotWrapsRoundTheRing) {
    struct Case {
        int index, offset, target;
        std::string atTarget; // the ID that ends up at the target slot
    };
    // The target is index plus offset modulo 8, brought into 0 to 7 for negative sums: 7 + 1 = 8
    // gives 0, and 1 - 17 = -16 gives 0 too. An offset of 8 is a full turn and lands on the start.
    for (const auto& c : std::vector<Case>{{7, 1, 0, "r.slot7"},
                                           {0, -1, 7, "r.slot0"},
                                           {2, 3, 5, "r.slot2"},
                                           {1, -17, 0, "r.slot1"},
                                           {3, 8, 3, "r.slot3"}}) {
        auto ring = RingDefinition::blank("r", "R");
        EXPECT_EQ(ring.moveSlot(c.index, c.offset), c.target) << c.index << " by " << c.offset;
        EXPECT_EQ(ring.slots[static_cast<std::size_t>(c.target)].id, c.atTarget);
        // The start slot must hold what the target held, which tells a swap from a shift: moving 2
        // by 3 leaves r.slot5 in slot 2, where a shift would leave r.slot3.
        if (c.target != c.index) {
            EXPECT_EQ(ring.slots[static_cast<std::size_t>(c.index)].id, "r.slot" + std::to_string(c.target));
        }
    }
    auto ring = RingDefinition::blank("r", "R");
    const auto before = ring;
    // A start outside the Ring is handed back as it came, and nothing moves.
    EXPECT_EQ(ring.moveSlot(8, 1), 8);
    EXPECT_EQ(ring.moveSlot(-1, 1), -1);
    ring.swapSlots(2, 2);
    ring.swapSlots(2, 9);
    EXPECT_EQ(ring, before);
    ring.swapSlots(0, 6);
    EXPECT_EQ(ring.slots[0].id, "r.slot6");
}

TEST(RingDefinitionEditing, PlaceMakesIDsUniqueInTheRing) {
    auto ring = RingDefinition::blank("r", "R");
    // Slot 3 still holds this ID, so the slice arriving in slot 0 takes the suffix.
    ring.place(definedSlice("r.slot3"), 0);
    EXPECT_EQ(ring.slots[0].id, "r.slot3-2");
    ring.place(definedSlice("r.slot3"), 3); // over the slot holding that ID: kept
    EXPECT_EQ(ring.slots[3].id, "r.slot3");
    ring.place(definedSlice(""), 4);
    ring.place(definedSlice(""), 5);
    EXPECT_EQ(ring.slots[4].id, "slice");
    EXPECT_EQ(ring.slots[5].id, "slice-2");

    // The Group's own ID is settled before its children, which then go from left to right. The
    // first x stays, the second becomes x-2, the child g gives way to the Group, and r.slot7
    // clashes with the slot of that name.
    ring.place(groupSlice("g", {definedSlice("x"), definedSlice("x"), definedSlice("g"), definedSlice("r.slot7")}), 6);
    EXPECT_EQ(ring.slots[6].id, "g");
    EXPECT_EQ(childIDs(ring, 6), (std::vector<std::string>{"x", "x-2", "g-2", "r.slot7-2"}));
    EXPECT_EQ(ring.slots[6].title, "T");

    const auto before = ring;
    ring.place(definedSlice("z"), 8);
    ring.place(definedSlice("z"), -1);
    EXPECT_EQ(ring, before);
}

TEST(RingDefinitionEditing, ClearSlotUsesTheRingsSlotID) {
    auto ring = RingDefinition::blank("everyday", "Everyday");
    ring.slots[2] = SliceDefinition{"dimmer", "Room Dimmer", "light.min", std::nullopt, SliceContent::knob("dimmer")};
    ring.clearSlot(2);
    EXPECT_EQ(ring.slots[2], SliceDefinition::empty("everyday.slot2"));
    EXPECT_EQ(ring.slots[2].symbol, "circle.dotted");

    // Slot 0 already holds the ID that slot 2 would normally get back, so the cleared slice needs
    // a suffix as well.
    auto taken = RingDefinition::blank("r", "R");
    taken.slots[0] = definedSlice("r.slot2");
    taken.clearSlot(2);
    EXPECT_EQ(taken.slots[2].id, "r.slot2-2");
}

TEST(RingDefinitionEditing, ChildrenStayFlatAndAtMostEight) {
    auto ring = RingDefinition::blank("r", "R");
    ring.slots[0] = groupSlice("g", {});
    ring.slots[1] = definedSlice("s", SliceContent::smart(SmartGroup::apps));
    // The same ID eight times over: each new child is compared with those already added, which
    // gives c, c-2 and so on up to c-8.
    for (int i = 0; i < 8; ++i) ring.addChild(definedSlice("c"), 0);
    EXPECT_EQ(childIDs(ring, 0),
              (std::vector<std::string>{"c", "c-2", "c-3", "c-4", "c-5", "c-6", "c-7", "c-8"}));

    const auto full = ring;
    ring.addChild(definedSlice("ninth"), 0);
    EXPECT_EQ(ring, full);

    auto roomy = RingDefinition::blank("r", "R");
    roomy.slots[0] = groupSlice("g", {});
    roomy.slots[1] = definedSlice("s", SliceContent::smart(SmartGroup::apps));
    // This Group has room left, so the refusals below can't come from the limit of eight.
    const auto empty = roomy;
    roomy.addChild(groupSlice("inner", {}), 0);
    roomy.addChild(definedSlice("smart", SliceContent::smart(SmartGroup::clips)), 0);
    roomy.addChild(definedSlice("c"), 1); // into a Smart Group
    roomy.addChild(definedSlice("c"), 2); // not a Group
    roomy.addChild(definedSlice("c"), 8);
    EXPECT_EQ(roomy, empty);
    roomy.addChild(definedSlice("r.slot4"), 0); // unique against every slot, none left out
    EXPECT_EQ(childIDs(roomy, 0), (std::vector<std::string>{"r.slot4-2"}));
}

TEST(RingDefinitionEditing, MoveRemoveAndReplaceChildren) {
    auto ring = RingDefinition::blank("r", "R");
    ring.slots[0] = groupSlice("g", {definedSlice("a"), definedSlice("b"), definedSlice("c")});
    const auto start = ring;

    // Children don't wrap round as slots do: moving the first one back or the last one on is
    // ignored. So are an offset of 0, a missing child and slot 3, which holds no Group.
    ring.moveChild(0, -1, 0);
    ring.moveChild(2, 1, 0);
    ring.moveChild(0, 0, 0);
    ring.moveChild(5, -1, 0);
    ring.moveChild(0, 1, 3);
    EXPECT_EQ(ring, start);
    // A swap again: a and c trade places and b stays in the middle.
    ring.moveChild(0, 2, 0);
    EXPECT_EQ(childIDs(ring, 0), (std::vector<std::string>{"c", "b", "a"}));

    ring.replaceChild(1, 0, definedSlice("a")); // kept as it is, even when the ID repeats
    EXPECT_EQ(childIDs(ring, 0), (std::vector<std::string>{"c", "a", "a"}));
    const auto replaced = ring;
    // Replacing must keep the Group flat just as adding does, so a Group or Smart Group is
    // refused. Index 3 is one past the last child.
    ring.replaceChild(1, 0, groupSlice("inner", {}));
    ring.replaceChild(1, 0, definedSlice("s", SliceContent::smart(SmartGroup::outputs)));
    ring.replaceChild(3, 0, definedSlice("x"));
    EXPECT_EQ(ring, replaced);

    ring.removeChild(3, 0);
    ring.removeChild(0, 1);
    EXPECT_EQ(ring, replaced);
    // Index 0 works three times because the remaining children close up. The emptied Group itself
    // stays in its slot.
    for (int i = 0; i < 3; ++i) ring.removeChild(0, 0);
    EXPECT_TRUE(childIDs(ring, 0).empty());
    EXPECT_EQ(slotIDs(ring)[0], "g");
}

} // namespace
} // namespace orvane
