/*
 * Pins the raw values, titles and parsing of the Ring's setting types, and the equality of
 * RingSelection. Each setting test walks parallel arrays by index, so the order of the cases is
 * checked along with their values, and each value must survive the way to its raw form and back.
 * Raw values that match no case give an empty optional, while bad JSON throws.
 */
#include "Core/Ring/RingConstruction.hpp"
#include "Core/Ring/RingDeadZone.hpp"
#include "Core/Ring/RingMouseButton.hpp"
#include "Core/Ring/RingPalette.hpp"
#include "Core/Ring/RingSelection.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(RingPalette, RawValuesTitlesAndColours) {
    const char* raws[] = {"ice", "amber", "fieldOrange", "mint", "graphite"};
    const char* titles[] = {"Ice", "Amber", "Field Orange", "Mint", "Graphite"};
    for (std::size_t i = 0; i < 5; ++i) {
        const auto palette = allCases<RingPalette>()[i];
        EXPECT_EQ(rawValue(palette), raws[i]);
        EXPECT_EQ(title(palette), titles[i]);
        EXPECT_EQ(ringPaletteFromRaw(raws[i]), palette);
    }
    // Matching is case-sensitive, so a title does not pass for a raw value.
    EXPECT_EQ(ringPaletteFromRaw("Ice"), std::nullopt);
    // The components are compared exactly as doubles, so a rounded decimal in place of 90 / 255.0
    // would fail.
    EXPECT_EQ(rgb(RingPalette::fieldOrange), (Rgb{1.0, 90 / 255.0, 31 / 255.0}));
    EXPECT_EQ(rgb(RingPalette::graphite), (Rgb{0.93, 0.93, 0.95}));
}

TEST(RingDeadZone, OnlyTheFourSizes) {
    const double raws[] = {8, 16, 24, 32};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rawValue(kAllRingDeadZones[i]), raws[i]);
        EXPECT_EQ(ringDeadZoneFromRaw(raws[i]), kAllRingDeadZones[i]);
        EXPECT_EQ(ringDeadZoneFromJson(toJson(kAllRingDeadZones[i])), kAllRingDeadZones[i]);
    }
    EXPECT_EQ(toJson(RingDeadZone::standard), json::parse("16"));
    EXPECT_EQ(ringDeadZoneFromRaw(20), std::nullopt);
    // A number written with a zero fraction is accepted; 16.5, a quoted number and null are not.
    EXPECT_EQ(ringDeadZoneFromJson(json::parse("24.0")), RingDeadZone::large);
    for (const char* bad : {"20", "16.5", "\"16\"", "null"}) {
        EXPECT_THROW(ringDeadZoneFromJson(json::parse(bad)), json::DecodeError) << bad;
    }
}

TEST(RingMouseButton, RawValuesAreButtonNumbers) {
    const int raws[] = {0, 2, 3, 4};
    const char* titles[] = {"Off", "Middle", "Back (side)", "Forward (side)"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rawValue(kAllRingMouseButtons[i]), raws[i]);
        EXPECT_EQ(title(kAllRingMouseButtons[i]), titles[i]);
        EXPECT_EQ(ringMouseButtonFromRaw(raws[i]), kAllRingMouseButtons[i]);
    }
    // The last value is 2 − 2^32. Narrowed to 32 bits before the check it would become 2 and pass
    // for the middle button. 1 falls in the gap between Off and Middle.
    for (const long long bad : {1LL, -1LL, 5LL, -4294967294LL}) EXPECT_EQ(ringMouseButtonFromRaw(bad), std::nullopt);
}

TEST(RingConstruction, TitlesCapitalizeTheRawValue) {
    const char* raws[] = {"bloom", "rise", "unfold", "snap"};
    const char* titles[] = {"Bloom", "Rise", "Unfold", "Snap"};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto style = allCases<RingConstruction>()[i];
        EXPECT_EQ(rawValue(style), raws[i]);
        EXPECT_EQ(title(style), titles[i]);
        EXPECT_EQ(ringConstructionFromRaw(raws[i]), style);
    }
    EXPECT_EQ(ringConstructionFromRaw("Bloom"), std::nullopt);
}

TEST(RingSelection, ComparesPathAndFocus) {
    EXPECT_EQ(RingSelection{}, (RingSelection{{}, std::nullopt}));
    // Focus on slot 0 is not the same as no focus.
    EXPECT_NE(RingSelection{}, (RingSelection{{}, 0}));
    // Child 1 of the group in slot 2 against slot 1 of the Ring itself: the same focus under
    // another path.
    EXPECT_NE((RingSelection{{2}, 1}), (RingSelection{{}, 1}));
    EXPECT_EQ((RingSelection{{2}, 1}), (RingSelection{{2}, 1}));
}

} // namespace
} // namespace orvane
