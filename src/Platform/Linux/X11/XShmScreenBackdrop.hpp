#pragma once

#include "Platform/ScreenBackdrop.hpp"

#include <memory>
#include <string>

namespace orvane::linux_platform {

// Captures the X screen through shared memory (plain XGetImage where the server lacks MIT-SHM). The root window's
// contents are what is on screen with or without a compositor.
class XShmScreenBackdrop final : public ScreenBackdrop {
public:
    // An empty `displayName` is $DISPLAY. The connection is opened at the first capture.
    explicit XShmScreenBackdrop(std::string displayName = {});
    ~XShmScreenBackdrop() override;

    std::string unavailableReason() const override;
    bool captureInto(const DesktopArea& area, PixelImage& into) override;
    // The answer to `ask` is copied out of the shared memory by the call returned, off the asking thread.
    std::function<void(PixelImage&)> captureLater(const DesktopArea& area) override;
    void ask(const DesktopArea& area) override;
    void releaseKeptMemory() override;

private:
    struct Connection;
    bool connect();

    std::string displayName_;
    std::unique_ptr<Connection> connection_;
    std::string problem_;
};

} // namespace orvane::linux_platform
