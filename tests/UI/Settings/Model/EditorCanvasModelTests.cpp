/*
 * Checks how a Ring and the pointer, selection and drag state turn into what the settings canvas
 * shows. Each test fills an Inputs value, calls make and reads the finished model: plates by slot,
 * the hub, and the orbs of an opened Group. A model is a result of its inputs, so after changing a
 * field the tests call make again. The shared tinted Ring supplies a tinted plate, an empty one, a
 * Group and a pinned Knob.
 */
#include "UI/Settings/Model/EditorCanvasModel.hpp"

#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// The fallback colour for plates without a tint of their own; slot 3 is mint, so the two can be
// told apart.
const Rgb kAccent = rgb(RingPalette::ice);

// Everyday with a mint tint on slot 3, an empty slot 6 and a Group of three in slot 5.
Ring tintedRing(bool smartGroup = false) {
    auto slots = Ring::everyday().slots();
    slots[3].tint = RingPalette::mint;
    slots[6] = RingSlice::empty("six");
    RingSlice group;
    group.id = "group";
    group.title = "Tools";
    group.symbol = "folder";
    std::vector<RingSlice> children{ActionLibrary::slice("darkMode"), ActionLibrary::slice("lockScreen"),
                                    ActionLibrary::slice("screenshot")};
    // The suffix keeps a child's id apart from that of the same library action placed directly in
    // a slot.
    for (auto& child : children) child.id += "Child";
    group.kind = RingSlice::Kind::group(children);
    // The three children stay in place, so a smart and an ordinary Group differ here by this field
    // alone.
    if (smartGroup) group.smart = SmartGroup::apps;
    slots[5] = group;
    return Ring("Mine", slots, KnobLibrary::knob("volume"));
}

EditorCanvasModel::Inputs inputs(const Ring& ring) {
    EditorCanvasModel::Inputs in;
    // Inputs holds a pointer, not a copy, so the Ring has to outlive the make call. The tests keep
    // theirs in a local variable for this; a temporary would dangle.
    in.ring = &ring;
    in.editable = true;
    in.accent = kAccent;
    return in;
}

TEST(EditorCanvasModel, TheActiveSlotIsTheDragTargetThenTheSelectionThenTheHover) {
    const Ring ring = tintedRing();
    const struct {
        std::optional<int> drop, selected, hovered;
        std::optional<int> active;
        bool strong;
    } cases[] = {
        {{}, {}, {}, {}, false}, {{}, {}, 2, 2, false}, {{}, 5, 2, 5, true}, {6, 5, 2, 6, true}, {1, {}, {}, 1, true},
    };
    // With slot 6 as drop target, 5 selected and 2 hovered, 6 wins; without the drop 5 wins, and 2
    // only when nothing else is set. A hover alone never makes the spotlight strong.
    for (const auto& c : cases) {
        auto in = inputs(ring);
        in.dropTargetSlot = c.drop;
        in.selectedSlot = c.selected;
        in.hoveredSlot = c.hovered;
        const auto model = EditorCanvasModel::make(in);
        EXPECT_EQ(model.activeSlot, c.active);
        EXPECT_EQ(model.strongSpotlight, c.strong);
    }
}

TEST(EditorCanvasModel, PlatesTakeTheirTintAndScaleFromTheirState) {
    const Ring ring = tintedRing();
    auto in = inputs(ring);
    // Selection and hover are on different slots so that both scales show in one model: 1.06 for
    // the selected plate, 1.03 for the hovered one, 1 for the rest.
    in.selectedSlot = 3;
    in.hoveredSlot = 2;
    auto model = EditorCanvasModel::make(in);
    EXPECT_EQ(model.activeAccent, rgb(RingPalette::mint)) << "the active slot's tint";
    EXPECT_DOUBLE_EQ(model.plates[3].scale, 1.06);
    EXPECT_TRUE(model.plates[3].accented);
    EXPECT_DOUBLE_EQ(model.plates[2].scale, 1.03);
    EXPECT_FALSE(model.plates[2].accented);
    EXPECT_DOUBLE_EQ(model.plates[0].scale, 1);
    EXPECT_EQ(model.plates[0].tint, kAccent) << "no tint: the accent";

    in.selectedSlot = 0;
    // The drag target is now the active slot, ahead of selected slot 0. Slot 4 has no tint, so the
    // active accent falls back to the general one.
    in.dropTargetSlot = 4;
    model = EditorCanvasModel::make(in);
    EXPECT_EQ(model.activeAccent, kAccent);
    EXPECT_TRUE(model.plates[4].accented) << "a drag over a plate lights it";
    // Being lit by a drag must stay separate from being selected, since the selection is still
    // slot 0.
    EXPECT_FALSE(model.plates[4].selected);

    in.dropTargetSlot.reset();
    // With no drop target left, 12 would become the active slot. It names no plate, so its tint
    // must not be looked up and the accent applies.
    in.selectedSlot = 12; // outside the slots
    EXPECT_EQ(EditorCanvasModel::make(in).activeAccent, kAccent);
}

TEST(EditorCanvasModel, PlatesSayWhatTheyHoldAndWhatAClickDoes) {
    const Ring ring = tintedRing();
    auto in = inputs(ring);
    auto model = EditorCanvasModel::make(in);
    EXPECT_EQ(model.plates[1].accessibilityLabel, "Top Right: Brightness");
    EXPECT_EQ(model.plates[1].accessibilityHint, "Edits this slice");
    EXPECT_EQ(model.plates[0].mark, EditorCanvasModel::KindMark::knob);
    EXPECT_EQ(model.plates[5].mark, EditorCanvasModel::KindMark::group);
    EXPECT_EQ(model.plates[4].mark, EditorCanvasModel::KindMark::none);
    EXPECT_EQ(model.plates[6].accessibilityLabel, "Left: empty");
    EXPECT_EQ(model.plates[6].accessibilityHint, "Adds a slice here");
    EXPECT_EQ(model.plates[6].symbol, "plus");
    // Only editable changes here; the empty plate swaps its plus for a symbol that invites no
    // click, and the hub is disabled.
    in.editable = false;
    model = EditorCanvasModel::make(in);
    EXPECT_EQ(model.plates[6].symbol, "circle.dotted") << "a preset offers nothing to add";
    EXPECT_EQ(model.hub.caption, "SCROLL TO TURN");
    EXPECT_FALSE(model.hub.enabled);
}

TEST(EditorCanvasModel, TheHubNamesThePinnedKnobOrTheRing) {
    const Ring pinned = tintedRing();
    auto model = EditorCanvasModel::make(inputs(pinned));
    EXPECT_EQ(model.hub.title, "Volume");
    EXPECT_EQ(model.hub.accessibilityLabel, "Center, pinned to Volume");

    // A keystroke Knob of the user's own: the slot that holds it names it, else its identifier does.
    const RingKnob custom = KnobLibrary::custom("zoomer", KeyChord{1, {}}, KeyChord{2, {}}, std::nullopt,
                                                std::nullopt, DetentSensitivity::medium);
    auto slots = Ring::everyday().slots();
    RingSlice holder;
    holder.id = "zoom";
    holder.title = "Zoom";
    holder.symbol = "plus.magnifyingglass";
    holder.kind = RingSlice::Kind::knob(custom);
    // Slot 2 holds the same Knob that Ring A pins, so the centre borrows that slot's title. Ring B
    // pins the Knob without a slot holding it, which leaves the identifier.
    slots[2] = holder;
    EXPECT_EQ(EditorCanvasModel::centerTitle(Ring("A", slots, custom), custom), "Zoom");
    EXPECT_EQ(EditorCanvasModel::centerTitle(Ring("B", Ring::everyday().slots(), custom), custom), "zoomer");

    // Without a pinned Knob the hub shows the Ring's own name, and the caption depends on whether
    // a Knob could be pinned here.
    const Ring bare("Bare", Ring::everyday().slots());
    auto in = inputs(bare);
    model = EditorCanvasModel::make(in);
    EXPECT_EQ(model.hub.title, "Bare");
    EXPECT_EQ(model.hub.caption, "PIN A KNOB");
    EXPECT_EQ(model.hub.accessibilityLabel, "Center, nothing pinned");
    in.editable = false;
    EXPECT_EQ(EditorCanvasModel::make(in).hub.caption, "NO PIN");
}

TEST(EditorCanvasModel, ASelectedGroupFansItsChildrenOut) {
    const Ring ring = tintedRing();
    auto in = inputs(ring);
    EXPECT_TRUE(EditorCanvasModel::make(in).orbs.empty());
    in.selectedSlot = 4;
    EXPECT_FALSE(EditorCanvasModel::make(in).fanSlot) << "not a Group";
    in.selectedSlot = 5;
    in.selectedChild = 1;
    auto model = EditorCanvasModel::make(in);
    // The fan slot and the orb count are asserted, not just expected, because the lines below
    // index the orbs.
    ASSERT_EQ(model.fanSlot, 5);
    ASSERT_EQ(model.orbs.size(), 3u);
    EXPECT_TRUE(model.orbs[1].selected);
    EXPECT_FALSE(model.orbs[0].selected);
    EXPECT_TRUE(model.orbs[0].selectable);
    // The label names the child first and then the Group it belongs to.
    EXPECT_EQ(model.orbs[2].accessibilityLabel, "Screenshot, in Tools");

    const Ring smart = tintedRing(true);
    // Slot 5 and child 1 stay selected from above, so the lost selection can only come from the
    // Group being smart.
    in.ring = &smart;
    model = EditorCanvasModel::make(in);
    ASSERT_EQ(model.orbs.size(), 3u);
    EXPECT_FALSE(model.orbs[1].selected) << "a Smart Group's previews are never selected";
    EXPECT_FALSE(model.orbs[1].selectable);
}

} // namespace
} // namespace orvane
