#pragma once

#include "Base/Math/Rgb.hpp"
#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// The tint colours of slices and of the appearance; the raw value is the stored form.
enum class RingPalette { ice, amber, fieldOrange, mint, graphite };

template <>
struct EnumCases<RingPalette> {
    static constexpr std::array values{RingPalette::ice, RingPalette::amber, RingPalette::fieldOrange,
                                       RingPalette::mint, RingPalette::graphite};
};

std::string_view rawValue(RingPalette value);
std::optional<RingPalette> ringPaletteFromRaw(std::string_view raw);
std::string_view title(RingPalette value);
// Components in 0…1.
Rgb rgb(RingPalette value);

} // namespace orvane
