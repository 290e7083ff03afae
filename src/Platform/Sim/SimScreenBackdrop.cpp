#include "Platform/Sim/SimScreenBackdrop.hpp"

namespace orvane::sim {

std::optional<PixelImage> SimScreenBackdrop::frostedCapture(const DesktopArea& area, double, PixelImage* sharp) {
    captures_.push_back(area);
    if (!unavailableReason_.empty() || area.width <= 0 || area.height <= 0) return std::nullopt;
    if (sharp) *sharp = PixelImage(area.width, area.height, color);
    return PixelImage(area.width, area.height, color);
}

} // namespace orvane::sim
