#include "UI/Settings/Editor/Model/RingEditorSelection.hpp"
#include "UI/Settings/Editor/Model/SlotInspectorModel.hpp"

#include "UI/Settings/Editor/Model/EditorTestBed.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// The selection steps and the slot inspector through the editor's controller, over a store in a temporary folder:
// a custom Ring "work" with an Action in sector 1 and a Group of three in sector 2, selected.
struct SelectionBed : testing::EditorTestBed {
    SelectionBed() {
        addRing("Work", "work");
        RingsFile rings = store->rings();
        RingDefinition& work = rings.custom.front();
        work.slots[1] = *SliceDefinition::action("darkMode");
        work.slots[2] = SliceDefinition{"tools", "Tools", "folder", std::nullopt,
                                        SliceContent::group({*SliceDefinition::action("lockScreen"),
                                                             *SliceDefinition::action("screenshot"),
                                                             *SliceDefinition::action("micMute")})};
        store->update(rings);
        settle();
    }

    const RingDefinition& work() const { return store->rings().custom.front(); }
    std::string slotIDs() const {
        std::string ids;
        for (const auto& slot : work().slots) ids += slot.id + " ";
        return ids;
    }
    RingsFile written() const { return RingsFile::fromJson(StoredEnvelope::content(*file(RingStore::ringsFileName))); }

    int ticks = 0;
    RingEditorSelection selection{*editor, [this] { ++ticks; }};
    SlotInspectorModel inspector{*editor, [this] { ++ticks; }};
};

TEST(RingEditorSelection, SelectingTicksAndKeepsTheSelectionWhole) {
    SelectionBed bed;
    bed.selection.selectSlot(2);
    bed.selection.selectChild(1);
    bed.nav.setCenterSelected(true);
    bed.selection.selectSlot(2);
    EXPECT_EQ(bed.nav.child().get(), 1) << "the same sector again keeps its child";
    EXPECT_FALSE(bed.nav.centerSelected().get());
    EXPECT_EQ(bed.ticks, 3);

    bed.selection.selectCenter();
    EXPECT_EQ(bed.nav.slot().get(), std::nullopt);
    EXPECT_EQ(bed.nav.child().get(), std::nullopt);
    EXPECT_TRUE(bed.nav.centerSelected().get());
    EXPECT_EQ(bed.ticks, 4);

    bed.selection.clearSelection();
    EXPECT_FALSE(bed.nav.centerSelected().get());
    EXPECT_EQ(bed.ticks, 4) << "clearing plays no tick";
}

TEST(RingEditorSelection, ASwapIsCommittedAndSelectsItsTarget) {
    SelectionBed bed;
    bed.selection.swapSlots(1, 5);
    EXPECT_EQ(bed.slotIDs(), "work.slot0 work.slot5 tools work.slot3 work.slot4 darkMode work.slot6 work.slot7 ");
    EXPECT_EQ(bed.store->customRings().front().ring.slots()[5].title, "Dark Mode") << "compiled again";
    EXPECT_EQ(bed.nav.slot().get(), 5);
    EXPECT_EQ(bed.ticks, 1);
    bed.settle();
    EXPECT_EQ(bed.written().custom.front(), bed.work()) << "rings.json is written";

    // Nothing to exchange: the unchanged Ring is committed all the same and the target selected.
    for (const auto& [from, to] : {std::pair{3, 3}, {9, 2}, {-1, 4}}) {
        const RingsFile before = bed.store->rings();
        bed.selection.swapSlots(from, to);
        EXPECT_EQ(bed.store->rings(), before);
        EXPECT_EQ(bed.nav.slot().get(), to);
    }
    EXPECT_EQ(bed.ticks, 4);
}

TEST(RingEditorSelection, ASwapOnAPresetStoresNothingAndStillSelects) {
    SelectionBed bed;
    const RingsFile before = bed.store->rings();
    bed.nav.setRing(EditorRingID::preset(AppRingFamily::media));
    bed.selection.swapSlots(1, 6);
    EXPECT_EQ(bed.store->rings(), before);
    EXPECT_EQ(bed.nav.slot().get(), 6);
    EXPECT_EQ(bed.ticks, 1);
}

TEST(SlotInspectorModel, TheToolbarMovesAndClearsTheSector) {
    const auto tools = SlotInspectorModel::tools(SliceDefinition::empty("x"));
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools[0].help, "Move counterclockwise (Alt+←)");
    EXPECT_TRUE(tools[0].enabled);
    EXPECT_EQ(tools[2].label, "Clear slice");
    EXPECT_TRUE(tools[2].destructive);
    EXPECT_FALSE(tools[2].enabled) << "nothing to clear";
    EXPECT_TRUE(SlotInspectorModel::tools(*SliceDefinition::action("darkMode"))[2].enabled);

    SelectionBed bed;
    // Round the Ring either way, a Group with its children and the child selection cleared.
    bed.nav.setSlot(2);
    bed.nav.setChild(1);
    bed.inspector.move(2, false);
    EXPECT_EQ(bed.work().slots[1].id, "tools");
    EXPECT_EQ(bed.work().slots[1].content.asGroup()->size(), 3u);
    EXPECT_EQ(bed.nav.slot().get(), 1);
    EXPECT_EQ(bed.nav.child().get(), std::nullopt);
    bed.inspector.move(0, false);
    EXPECT_EQ(bed.work().slots[7].id, "work.slot0");
    EXPECT_EQ(bed.nav.slot().get(), 7);
    bed.inspector.move(7, true);
    EXPECT_EQ(bed.work().slots[0].id, "work.slot0");
    EXPECT_EQ(bed.nav.slot().get(), 0);
    EXPECT_EQ(bed.ticks, 3);

    bed.nav.setSlot(1);
    bed.inspector.clear(1);
    EXPECT_TRUE(bed.work().slots[1].isEmpty());
    EXPECT_EQ(bed.work().slots[1].id, "work.slot1") << "a fresh identifier";
    EXPECT_EQ(bed.nav.slot().get(), 1);

    // The Ring vanished: nothing changes and the selection stays.
    bed.nav.setRing(EditorRingID::stored("gone"));
    bed.nav.setSlot(3);
    bed.inspector.move(3, true);
    EXPECT_EQ(bed.nav.slot().get(), 3);
}

TEST(SlotInspectorModel, ASliceThatWouldNotBuildIsNotSaved) {
    SelectionBed bed;
    const auto before = bed.file(RingStore::ringsFileName);
    const RingDefinition shown = bed.work();
    SliceDefinition broken{"knob", "Knob", "dial", std::nullopt, SliceContent::knob("noSuchKnob")};
    const auto problem = bed.inspector.place(shown, 4, broken);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->rfind("Not saved yet: ", 0), 0u) << *problem;
    EXPECT_GT(problem->size(), std::string("Not saved yet: ").size());
    EXPECT_EQ(bed.work(), shown);
    bed.settle();
    EXPECT_EQ(bed.file(RingStore::ringsFileName), before) << "nothing written";

    EXPECT_EQ(bed.inspector.place(shown, 4, *SliceDefinition::action("lockScreen", "lock")), std::nullopt);
    EXPECT_EQ(bed.work().slots[4].id, "lock");
    EXPECT_TRUE(bed.inspector.replaceChild(bed.work(), 2, 0, broken));
    EXPECT_EQ(bed.inspector.replaceChild(bed.work(), 2, 0, *SliceDefinition::action("darkMode", "dark")), std::nullopt);
    EXPECT_EQ(bed.work().slots[2].content.asGroup()->front().id, "dark");
}

TEST(SlotInspectorModel, TheChildrenEditorsCallbacksKeepTheChildSelectionRight) {
    SelectionBed bed;
    bed.nav.setSlot(2);
    bed.nav.setChild(1);
    bed.inspector.moveChild(2, 1, 1);
    EXPECT_EQ(bed.work().slots[2].content.asGroup()->at(2).id, "screenshot");
    EXPECT_EQ(bed.nav.child().get(), 2);

    bed.inspector.removeChild(2, 2);
    EXPECT_EQ(bed.nav.child().get(), std::nullopt);
    EXPECT_EQ(bed.work().slots[2].content.asGroup()->size(), 2u);

    bed.inspector.addChild(2, *SliceDefinition::action("screenshot"));
    EXPECT_EQ(bed.work().slots[2].content.asGroup()->size(), 3u);
}

} // namespace
} // namespace orvane
