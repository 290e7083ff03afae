/*
 * Writes a colour as one of three texts and maps each format to and from its raw label. Components
 * are rounded to 8 bits before any format is chosen, so the three texts describe the same colour.
 */
#include "Core/Actions/ColorCopyFormat.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace orvane {

std::string_view rawValue(ColorCopyFormat value) {
    switch (value) {
    case ColorCopyFormat::hex: return "Hex";
    case ColorCopyFormat::rgb: return "RGB";
    case ColorCopyFormat::swiftUI: return "SwiftUI";
    }
    return {};
}

std::optional<ColorCopyFormat> colorCopyFormatFromRaw(std::string_view raw) {
    return enumFromRaw<ColorCopyFormat>(raw);
}

namespace {

// Below 0 (or not a number) is 0; above 1 is 1; halves round away from zero.
int eightBits(double component) {
    // The negated test also catches NaN, which fails every comparison and must not reach the cast
    // to int. In range, 0.5 gives 127.5 and so 128.
    if (!(component >= 0)) return 0;
    return static_cast<int>(std::round(std::min(component, 1.0) * 255));
}

// Three decimals with a point: std::to_chars never consults the locale, unlike printf.
std::string threeDecimals(int value) {
    // Values from 0 to 255 need five characters (128 gives 0.502), so the buffer suffices.
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value / 255.0, std::chars_format::fixed, 3).ptr;
    return std::string(buffer, end);
}

} // namespace

std::string colorText(ColorCopyFormat format, double red, double green, double blue) {
    const int r = eightBits(red);
    const int g = eightBits(green);
    const int b = eightBits(blue);
    switch (format) {
    case ColorCopyFormat::hex: {
        // Seven characters and the terminator: eightBits keeps each component within two hex
        // digits.
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", r, g, b);
        return buffer;
    }
    case ColorCopyFormat::rgb:
        return "rgb(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ")";
    case ColorCopyFormat::swiftUI:
        return "Color(red: " + threeDecimals(r) + ", green: " + threeDecimals(g) + ", blue: " + threeDecimals(b) + ")";
    }
    return {};
}

} // namespace orvane
