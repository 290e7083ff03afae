/*
 * Names the corner zones and tests whether a trackpad point lies in one. Each zone joins one side
 * band with a bottom band, a top band or either, so contains only combines the small band helpers
 * above it.
 */
#include "Core/Models/CornerThumbZone.hpp"

namespace orvane {
namespace {

// Corner bands of the pad; every bound is inclusive. Comparisons with NaN are false, so NaN is in no band.
bool inRange(double v, double low, double high) { return v >= low && v <= high; }
// At the inclusive bound x = 0.14 is still in the band, while 0.15 is in neither side band.
bool leftBand(double x) { return inRange(x, 0.0, 0.14); }
bool rightBand(double x) { return inRange(x, 0.86, 1.0); }
bool bottomBand(double y) { return inRange(y, 0.0, 0.16); }
bool topBand(double y) { return inRange(y, 0.84, 1.0); }

} // namespace

std::string_view rawValue(CornerThumbZone value) {
    switch (value) {
    case CornerThumbZone::eitherLeft: return "eitherLeft";
    case CornerThumbZone::bottomLeft: return "bottomLeft";
    case CornerThumbZone::topLeft: return "topLeft";
    case CornerThumbZone::eitherRight: return "eitherRight";
    }
    return {};
}

std::optional<CornerThumbZone> cornerThumbZoneFromRaw(std::string_view raw) {
    // Titles are not accepted here, only the exact raw strings from rawValue.
    return enumFromRaw<CornerThumbZone>(raw);
}

std::string_view title(CornerThumbZone value) {
    switch (value) {
    case CornerThumbZone::eitherLeft: return "Left Corners (Top or Bottom)";
    case CornerThumbZone::bottomLeft: return "Bottom-Left Corner";
    case CornerThumbZone::topLeft: return "Top-Left Corner";
    case CornerThumbZone::eitherRight: return "Right Corners (Left-Handed)";
    }
    return {};
}

bool contains(CornerThumbZone zone, double x, double y) {
    switch (zone) {
    // The point (0.10, 0.90) is in the left and top bands, so eitherLeft and topLeft hold it and
    // bottomLeft does not; (0.10, 0.50) is in no zone.
    case CornerThumbZone::eitherLeft: return leftBand(x) && (bottomBand(y) || topBand(y));
    case CornerThumbZone::bottomLeft: return leftBand(x) && bottomBand(y);
    case CornerThumbZone::topLeft: return leftBand(x) && topBand(y);
    case CornerThumbZone::eitherRight: return rightBand(x) && (bottomBand(y) || topBand(y));
    }
    // A value outside the enumeration holds no point.
    return false;
}

} // namespace orvane
