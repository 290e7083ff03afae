/*
 * Computes the trackpad drawing from the space given: make() fits the pad and its rims, and the
 * corner boxes are then taken as shares of that pad. Call make() first, since a default geometry
 * has an empty pad.
 */
#include "UI/Settings/Model/TrackpadGuardGeometry.hpp"

#include <algorithm>

namespace orvane {

namespace {

constexpr double kMargin = 8;
constexpr double kAspect = 1.62;
constexpr double kRimShare = 0.1;
constexpr double kCornerWidthShare = 0.16;
constexpr double kCornerHeightShare = 0.2;

} // namespace

TrackpadGuardGeometry TrackpadGuardGeometry::make(double width, double height) {
    TrackpadGuardGeometry geometry;
    // The height always keeps its margin; a narrow space narrows the pad only.
    const double h = std::max(0.0, height - kMargin);
    // The smaller limit wins. A space of 200 by 108 gives h 100 and w min(162, 192) = 162, with
    // the pad at (19, 4); a width of 100 gives w 92 instead. Below 8 points a side becomes 0, not
    // negative.
    const double w = std::max(0.0, std::min(kAspect * h, width - kMargin));
    geometry.pad = {(width - w) / 2, (height - h) / 2, w, h};
    geometry.rimWidth = kRimShare * w;
    geometry.leftRim = {geometry.pad.x, geometry.pad.y, geometry.rimWidth, h};
    geometry.rightRim = {geometry.pad.x + w - geometry.rimWidth, geometry.pad.y, geometry.rimWidth, h};
    return geometry;
}

// The first letter picks top or bottom, the second the leading or trailing side. An id that is not
// two characters long falls to bottom trailing. On a pad of 162 by 100 a box is 25.92 by 20.
TrackpadGuardGeometry::Box TrackpadGuardGeometry::cornerBox(std::string_view id) const {
    const double w = kCornerWidthShare * pad.width;
    const double h = kCornerHeightShare * pad.height;
    const bool top = id.size() == 2 && id[0] == 't';
    const bool leading = id.size() == 2 && id[1] == 'l';
    return {leading ? pad.x : pad.x + pad.width - w, top ? pad.y : pad.y + pad.height - h, w, h};
}

std::vector<TrackpadGuardGeometry::Corner> TrackpadGuardGeometry::corners(std::optional<CornerThumbZone> zone) const {
    if (!zone) return {};
    const Corner topLeading{"tl", cornerBox("tl")};
    const Corner bottomLeading{"bl", cornerBox("bl")};
    const Corner topTrailing{"tr", cornerBox("tr")};
    const Corner bottomTrailing{"br", cornerBox("br")};
    switch (*zone) {
    case CornerThumbZone::eitherLeft: return {topLeading, bottomLeading};
    case CornerThumbZone::bottomLeft: return {bottomLeading};
    case CornerThumbZone::topLeft: return {topLeading};
    case CornerThumbZone::eitherRight: return {topTrailing, bottomTrailing};
    }
    return {};
}

std::string TrackpadGuardGeometry::accessibilityValue(std::optional<CornerThumbZone> zone, bool edges) {
    std::string value;
    if (zone) value = "Corner Thumb: " + std::string(title(*zone));
    // The separator is added only after a zone, so rims alone do not start with a comma.
    if (edges) value += std::string(value.empty() ? "" : ", ") + "Edge Slider rims on";
    return value;
}

} // namespace orvane
