/*
 * Fills the caller's image with one colour at the area's size; an empty area returns false and
 * leaves the image untouched.
 */
#include "Platform/Sim/SimScreenBackdrop.hpp"

namespace orvane::sim {

bool SimScreenBackdrop::captureInto(const DesktopArea& area, PixelImage& into) {
    if (area.width <= 0 || area.height <= 0) return false;
    into = PixelImage(area.width, area.height, color);
    return true;
}

} // namespace orvane::sim
