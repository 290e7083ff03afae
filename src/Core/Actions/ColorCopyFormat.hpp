#pragma once

#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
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

} // namespace orvane
