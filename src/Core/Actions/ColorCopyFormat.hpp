#pragma once

#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The text format of a colour picked by the Pick Color tool; the raw value is also its label.
enum class ColorCopyFormat { hex, rgb, swiftUI };

template <>
struct EnumCases<ColorCopyFormat> {
    static constexpr std::array values{ColorCopyFormat::hex, ColorCopyFormat::rgb, ColorCopyFormat::swiftUI};
};

std::string_view rawValue(ColorCopyFormat value);
std::optional<ColorCopyFormat> colorCopyFormatFromRaw(std::string_view raw);
// The text the format gives a colour whose components run from 0 to 1 ("#FF8000", "rgb(255, 128, 0)", …). Each
// component is first rounded to 8 bits; decimals are written with a point whatever the user's locale.
std::string colorText(ColorCopyFormat format, double red, double green, double blue);

} // namespace orvane
