#pragma once

#include "Platform/ScreenBackdrop.hpp"

namespace orvane::sim {

// A desktop of one flat colour (already as smooth as frost).
class SimScreenBackdrop final : public ScreenBackdrop {
public:
    std::string unavailableReason() const override { return {}; }
    bool captureInto(const DesktopArea& area, PixelImage& into) override;

    // An opaque 0xAARRGGBB colour.
    std::uint32_t color = 0xFF4A6D8C;
};

} // namespace orvane::sim
