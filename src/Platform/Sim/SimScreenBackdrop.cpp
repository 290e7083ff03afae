#include "Platform/Sim/SimScreenBackdrop.hpp"

namespace orvane::sim {

std::optional<PixelImage> SimScreenBackdrop::capture(const DesktopArea& area) {
    if (area.width <= 0 || area.height <= 0) return std::nullopt;
    return PixelImage(area.width, area.height, color);
}

} // namespace orvane::sim
