#pragma once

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

struct Rgb {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const Rgb&) const = default;
};

std::string_view rawValue(RingPalette value);
std::optional<RingPalette> ringPaletteFromRaw(std::string_view raw);
std::string_view title(RingPalette value);
// Components in 0…1.
Rgb rgb(RingPalette value);

} // namespace orvane
