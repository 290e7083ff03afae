/*
 * Checks the text copied for a picked color in each format: the format names, the rounding and
 * clamping of components, and a decimal point that doesn't depend on the user's locale.
 */
#include "Core/Actions/ColorCopyFormat.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>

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

TEST(ColorCopyFormat, TextsRoundToEightBitsFirst) {
    using F = ColorCopyFormat;
    const double nan = std::nan("");
    struct Case {
        F format;
        double r, g, b;
        const char* text;
    };
    // Components become whole steps of 255 before formatting: 0.5 gives 127.5, rounded to 128,
    // which is 80 in hex and 128 / 255 = 0.502 in the SwiftUI text, not 0.500. Likewise 0.002
    // gives 0.51, so 01.
    const Case cases[] = {
        {F::hex, 1, 0.5, 0, "#FF8000"},
        {F::rgb, 1, 0.5, 0, "rgb(255, 128, 0)"},
        {F::swiftUI, 1, 0.5, 0, "Color(red: 1.000, green: 0.502, blue: 0.000)"},
        {F::swiftUI, 1, 1, 1, "Color(red: 1.000, green: 1.000, blue: 1.000)"},
        // Below 0 and not a number are 0, above 1 is 1.
        {F::rgb, -0.1, nan, 1.2, "rgb(0, 0, 255)"},
        {F::hex, 10 / 255.0, 0.999, 0.002, "#0AFF01"},
    };
    for (const Case& c : cases) EXPECT_EQ(colorText(c.format, c.r, c.g, c.b), c.text);
}

// A user whose locale writes decimal commas still gets points.
TEST(ColorCopyFormat, DecimalPointWhateverTheLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale owns the facet and deletes it.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
    // Copied into a string because later setlocale calls may overwrite the returned text.
    const std::string cLocale = std::setlocale(LC_NUMERIC, nullptr);
    // The C locale is set separately from the C++ one, and the call returns null where de_DE isn't
    // installed.
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const std::string text = colorText(ColorCopyFormat::swiftUI, 1, 0.5, 0);
    // Both locales are process-wide, so they are put back before the check.
    std::setlocale(LC_NUMERIC, cLocale.c_str());
    std::locale::global(before);
    EXPECT_EQ(text, "Color(red: 1.000, green: 0.502, blue: 0.000)") << (german ? "de_DE" : "comma facet only");
}

} // namespace
} // namespace orvane
