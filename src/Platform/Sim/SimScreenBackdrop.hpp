#pragma once

#include "Platform/ScreenBackdrop.hpp"

#include <vector>

namespace orvane::sim {

// A desktop of one flat colour (already as smooth as frost), or one that cannot be captured.
class SimScreenBackdrop final : public ScreenBackdrop {
public:
    std::string unavailableReason() const override { return unavailableReason_; }
    std::optional<PixelImage> frostedCapture(const DesktopArea& area, double scale,
                                             PixelImage* sharp = nullptr) override;

    // An opaque 0xAARRGGBB colour.
    std::uint32_t color = 0xFF4A6D8C;
    // Makes every capture fail with this reason; empty makes them work again.
    void setUnavailable(std::string reason) { unavailableReason_ = std::move(reason); }
    // Every area asked for, oldest first.
    const std::vector<DesktopArea>& captures() const { return captures_; }

private:
    std::string unavailableReason_;
    std::vector<DesktopArea> captures_;
};

} // namespace orvane::sim
