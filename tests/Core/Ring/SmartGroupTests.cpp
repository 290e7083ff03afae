/*
 * Checks the text names of the smart groups and the sample slices that stand in for their content.
 * Names are converted both ways, then preview() is given a group and must return a slice whose own
 * fields come from the caller and whose children come from the group. The last test puts such a
 * slice into a Ring, whose constructor throws when ids clash across nesting levels.
 */
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Ring/Ring.hpp"
#include "Core/Ring/RingValidationError.hpp"
#include "Core/Ring/SmartGroup.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SmartGroup, RawValuesAreTheStoredFormAndTitle) {
    const char* raws[] = {"Sound Outputs", "Running Apps", "Recent Clips", "Audio Apps"};
    // The titles are matched by position, so raws must follow the order of allCases and gain an
    // entry with each new case.
    for (std::size_t i = 0; i < allCases<SmartGroup>().size(); ++i) {
        EXPECT_EQ(rawValue(allCases<SmartGroup>()[i]), raws[i]);
        EXPECT_EQ(smartGroupFromRaw(raws[i]), allCases<SmartGroup>()[i]);
    }
    // Lookup is exact: neither another letter case nor the enumerator's own name is accepted.
    EXPECT_EQ(smartGroupFromRaw("sound outputs"), std::nullopt);
    EXPECT_EQ(smartGroupFromRaw("outputs"), std::nullopt);
}

TEST(SmartGroup, PreviewHoldsPlaceholderChildren) {
    struct Case {
        SmartGroup group;
        std::vector<std::string> titles;
        std::string childSymbol;
    } cases[] = {
        {SmartGroup::outputs, {"Speakers", "Headphones", "Display"}, "hifispeaker.2"},
        {SmartGroup::apps, {"Files", "Music", "Browser"}, "square.grid.2x2"},
        {SmartGroup::clips, {"Sample note", "Sample link"}, "list.clipboard"},
        {SmartGroup::audioApps, {"Music", "Browser"}, "speaker.wave.2"},
    };
    for (const auto& c : cases) {
        const auto slice = preview(c.group, "s3", "My Group", "star", RingPalette::amber);
        EXPECT_EQ(slice.id, "s3");
        EXPECT_EQ(slice.title, "My Group");
        EXPECT_EQ(slice.symbol, "star");
        EXPECT_EQ(slice.tint, RingPalette::amber);
        EXPECT_EQ(slice.smart, c.group);
        EXPECT_FALSE(slice.badge || slice.unavailable || slice.detail);
        const auto* children = slice.kind.asGroup();
        ASSERT_TRUE(children);
        ASSERT_EQ(children->size(), c.titles.size());
        for (std::size_t i = 0; i < children->size(); ++i) {
            const auto& child = (*children)[i];
            // Child ids grow from the slice's id, here s3.sample0, s3.sample1 and so on, so
            // previews in different slots don't clash.
            EXPECT_EQ(child.id, "s3.sample" + std::to_string(i));
            EXPECT_EQ(child.title, c.titles[i]);
            EXPECT_EQ(child.symbol, c.childSymbol);
            EXPECT_EQ(child.detail, "Practice sample");
            EXPECT_FALSE(child.badge || child.unavailable || child.tint || child.smart);
            if (c.group == SmartGroup::audioApps) {
                ASSERT_TRUE(child.kind.asKnob());
                EXPECT_EQ(*child.kind.asKnob(), KnobLibrary::knob("appVolume"));
            } else {
                ASSERT_TRUE(child.kind.asAction());
                EXPECT_EQ(*child.kind.asAction(), RingAction::system("sample"));
            }
        }
    }
    EXPECT_EQ(preview(SmartGroup::apps, "x", "", "", std::nullopt).tint, std::nullopt);
}

TEST(SmartGroup, PreviewChildrenTakePartInTheRingChecks) {
    std::vector<RingSlice> slots;
    for (int i = 0; i < 8; ++i) slots.push_back(RingSlice::empty("s" + std::to_string(i)));
    slots[0] = preview(SmartGroup::clips, "s0", "Clips", "doc", std::nullopt);
    // Passing first shows that the throw below comes from the changed id alone.
    EXPECT_NO_THROW(Ring("Smart", slots));
    // The clips preview has two children, s0.sample0 and s0.sample1, so this top-level id now
    // equals that of a nested one.
    slots[1].id = "s0.sample1";
    EXPECT_THROW(Ring("Smart", slots), RingValidationError);
}

} // namespace
} // namespace orvane
