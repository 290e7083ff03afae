#include "UI/Settings/Model/SettingsPageLayout.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SettingsPageLayoutTests, TheAccessoryGoesBesideOnTopOrNowhere) {
    using Insets = SettingsPageLayout::Insets;
    struct Case {
        double width;
        bool onTop;
        bool beside;
        bool headingScrolls;
        Insets topBlock;
        Insets scrolling;
        Insets accessory;
    };
    const Case cases[] = {
        // No accessory: content padded 28 all round.
        {0, false, false, true, {}, {28, 28, 28, 28}, {}},
        // Beside: 20 between the content and its scroll bar, 12 from the bar to the accessory column, which
        // starts 76 below the top.
        {300, false, true, true, {}, {28, 20, 28, 28}, {12, 28, 76, 0}},
        // On top, even without a width: the heading stays put and the content starts 14 below.
        {0, true, false, false, {28, 28, 28, 6}, {28, 28, 14, 28}, {}},
        {300, true, false, false, {28, 28, 28, 6}, {28, 28, 14, 28}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << (c.onTop ? " on top" : ""));
        const auto layout = SettingsPageLayout::make(c.width, c.onTop);
        EXPECT_EQ(layout.accessoryBeside, c.beside);
        EXPECT_EQ(layout.headingScrolls, c.headingScrolls);
        EXPECT_EQ(layout.topBlock, c.topBlock);
        EXPECT_EQ(layout.scrolling, c.scrolling);
        EXPECT_EQ(layout.accessoryColumn, c.accessory);
    }
}

} // namespace
} // namespace orvane
