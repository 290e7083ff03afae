/*
 * Checks what the edge sliders pane shows and how a menu pick changes the settings. One test turns
 * settings and an optional summary of the last slide into the pane's whole state. The other turns
 * a side and a menu index into new settings, relying on the menu titles and the assignments
 * sharing one order.
 */
#include "UI/Settings/Model/EdgeSlidersPaneModel.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Badge = EdgeSlidersPaneModel::Badge;

TEST(EdgeSlidersPaneModel, FollowsTheSwitchTheAssignmentsAndTheLastSlide) {
    struct Case {
        const char* name;
        EdgeSliderSettings settings;
        std::optional<std::string> summary;
        EdgeSlidersPaneModel expected;
    };
    const std::string slide = "Left edge \u00b7 Volume 40%";
    // With the switch off, both badges read "Off" although volume and brightness are still
    // assigned, and the summary passed in is dropped. With it on, a rim assigned to off gets that
    // same muted badge while the other stays lit.
    const Case cases[] = {
        {"off hides the last slide and mutes both badges",
         {false, EdgeAssignment::volume, EdgeAssignment::brightness},
         slide,
         {false, false, std::nullopt, false, {"Off", false}, {"Off", false}}},
        {"on with one rim off",
         {true, EdgeAssignment::volume, EdgeAssignment::off},
         std::nullopt,
         {true, true, std::nullopt, false, {"Volume", true}, {"Off", false}}},
        {"on after a slide",
         {true, EdgeAssignment::volume, EdgeAssignment::backlight},
         slide,
         {true, true, slide, true, {"Volume", true}, {"Keyboard Backlight", true}}},
    };
    for (const Case& c : cases) EXPECT_EQ(EdgeSlidersPaneModel::make(c.settings, c.summary), c.expected) << c.name;
}

TEST(EdgeSlidersPaneModel, MenusListEveryAssignmentAndWriteOneRim) {
    // This order gives the indexes used below their meaning: 2 is "Room Dimmer" and 5 is "Off".
    // Reordering the cases would make a pick store a different assignment.
    EXPECT_EQ(caseTitles<EdgeAssignment>(),
              (std::vector<std::string>{"Brightness", "Volume", "Room Dimmer", "Tab Flip", "Keyboard Backlight", "Off"}));
    const EdgeSliderSettings stored{true, EdgeAssignment::brightness, EdgeAssignment::volume};
    struct Case {
        EdgeSide side;
        int index;
        EdgeSliderSettings expected;
    };
    // Each valid pick replaces one rim and keeps the switch and the other rim. Six titles make 5
    // the last valid index, so 6 must return the stored settings.
    const Case cases[] = {
        {EdgeSide::left, 2, {true, EdgeAssignment::dimmer, EdgeAssignment::volume}},
        {EdgeSide::right, 5, {true, EdgeAssignment::brightness, EdgeAssignment::off}},
        {EdgeSide::right, 3, {true, EdgeAssignment::brightness, EdgeAssignment::tabs}},
        {EdgeSide::left, 6, stored}, // past the menu: nothing changes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EdgeSlidersPaneModel::assigning(stored, c.side, c.index), c.expected) << c.index;
    }
    // Ties caseIndex to assigning for the full set of cases, including brightness, which the left
    // rim already holds.
    for (const EdgeAssignment assignment : allCases<EdgeAssignment>()) {
        EXPECT_EQ(EdgeSlidersPaneModel::assigning(stored, EdgeSide::left, caseIndex(assignment)).left,
                  assignment);
    }
}

} // namespace
} // namespace orvane
