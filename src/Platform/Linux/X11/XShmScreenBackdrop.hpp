#pragma once

#include "Platform/ScreenBackdrop.hpp"

#include <memory>
#include <string>

namespace orvane::linux_platform {

// Captures the X screen through shared memory (plain XGetImage where the server lacks MIT-SHM) and frosts it. The
// root window's contents are what is on screen with or without a compositor.
class XShmScreenBackdrop final : public ScreenBackdrop {
public:
    // How wide the frost is, in points.
    static constexpr double frostRadius = 24;

    // An empty `displayName` is $DISPLAY. The connection is opened at the first capture.
    explicit XShmScreenBackdrop(std::string displayName = {});
    ~XShmScreenBackdrop() override;

    std::string unavailableReason() const override;
    std::optional<PixelImage> frostedCapture(const DesktopArea& area, double scale,
                                             PixelImage* sharp = nullptr) override;

    // The unblurred capture; parts of `area` off the screen are transparent.
    std::optional<PixelImage> capture(const DesktopArea& area);

private:
    struct Connection;
    bool connect();

    std::string displayName_;
    std::unique_ptr<Connection> connection_;
    std::string problem_;
};

} // namespace orvane::linux_platform
