/*
 * Fits the trackpad diagram into a space and places its rims and corners. cornerAlignments() says
 * which corners a zone shades, and cornerBox() turns each into a box on the pad that make() laid
 * out.
 */
#include "UI/Settings/Model/TrackpadGuardLayout.hpp"

#include <algorithm>

namespace orvane {

namespace {

constexpr double kRimShare = 0.1;
constexpr double kCornerWidthShare = 0.16;
constexpr double kCornerHeightShare = 0.2;

} // namespace

TrackpadGuardLayout TrackpadGuardLayout::make(Size space) {
    TrackpadGuardLayout layout;
    const double height = std::max(space.height - inset, 0.0);
    // Height is fixed first, and width is then capped by the aspect and by the space: 300 by 58
    // gives a height of 50 and a width of min(81, 292) = 81.
    const double width = std::max(std::min(aspect * height, space.width - inset), 0.0);
    layout.pad = {(space.width - width) / 2, (space.height - height) / 2, width, height};
    const double rim = kRimShare * width;
    layout.leftRim = {layout.pad.x, layout.pad.y, rim, height};
    layout.rightRim = {layout.pad.x + width - rim, layout.pad.y, rim, height};
    return layout;
}

std::vector<TrackpadGuardLayout::Corner> TrackpadGuardLayout::cornerAlignments(CornerThumbZone zone) {
    switch (zone) {
    case CornerThumbZone::eitherLeft: return {{"tl", true, true}, {"bl", true, false}};
    case CornerThumbZone::bottomLeft: return {{"bl", true, false}};
    case CornerThumbZone::topLeft: return {{"tl", true, true}};
    case CornerThumbZone::eitherRight: return {{"tr", false, true}, {"br", false, false}};
    }
    return {};
}

TrackpadGuardLayout::Box TrackpadGuardLayout::cornerBox(const Corner& corner) const {
    const double width = kCornerWidthShare * pad.width;
    const double height = kCornerHeightShare * pad.height;
    // Trailing and bottom boxes are pulled back by their own size, so they end flush with the
    // pad's far edges.
    return {corner.leading ? pad.x : pad.x + pad.width - width, corner.top ? pad.y : pad.y + pad.height - height,
            width, height};
}

std::string TrackpadGuardLayout::accessibilityValue(std::optional<CornerThumbZone> zone, bool edges) {
    std::string value;
    if (zone) value = "Corner Thumb: " + std::string(title(*zone));
    // One operand has to be a std::string, because two character pointers cannot be added.
    if (edges) value += (value.empty() ? "" : ", ") + std::string("Edge Slider rims on");
    return value;
}

} // namespace orvane
