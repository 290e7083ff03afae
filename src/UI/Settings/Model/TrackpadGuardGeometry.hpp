#pragma once

#include "Core/Models/CornerThumbZone.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Where the trackpad drawing puts its parts in the space its caller gives it (points, y down, origin top-left):
// the pad (at most 1.62 times as wide as it is high, 4 points in from every side), the two Edge Slider rims along
// its sides and the shaded Corner Thumb corner boxes, plus what a screen reader says of it.
struct TrackpadGuardGeometry {
    struct Box {
        double x = 0, y = 0, width = 0, height = 0;
        friend bool operator==(const Box&, const Box&) = default;
    };
    // One shaded corner; `id` ("tl", "bl", "tr", "br") names it, so a change of zone keeps the corners both share.
    struct Corner {
        std::string id;
        Box box;
        friend bool operator==(const Corner&, const Corner&) = default;
    };

    static constexpr double cornerRadius = 14;

    Box pad;
    double rimWidth = 0;
    Box leftRim;
    Box rightRim;

    static TrackpadGuardGeometry make(double width, double height);
    // The corners a zone shades, in drawing order; none for no zone.
    std::vector<Corner> corners(std::optional<CornerThumbZone> zone) const;
    // The box of one corner by its id.
    Box cornerBox(std::string_view id) const;
    // "Corner Thumb: <zone>" and "Edge Slider rims on", whichever apply, joined by ", ".
    static std::string accessibilityValue(std::optional<CornerThumbZone> zone, bool edges);
};

} // namespace orvane
