#include "Core/Actions/ColorCopyFormat.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ColorCopyFormat, RawValuesComparedExactly) {
    const char* raws[] = {"Hex", "RGB", "SwiftUI"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rawValue(allCases<ColorCopyFormat>()[i]), raws[i]);
        EXPECT_EQ(colorCopyFormatFromRaw(raws[i]), allCases<ColorCopyFormat>()[i]);
    }
    for (const char* bad : {"hex", "Rgb", "", "SwiftUI "}) EXPECT_EQ(colorCopyFormatFromRaw(bad), std::nullopt);
}

} // namespace
} // namespace orvane
