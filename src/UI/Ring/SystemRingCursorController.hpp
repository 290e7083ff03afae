#pragma once

#include "Platform/InputCapture.hpp"
#include "UI/Ring/RingCursorControlling.hpp"

#include <memory>

namespace orvane {

// The cursor of the desktop session, hidden and shown through the input capture service; without that service
// (no display) neither works.
class SystemRingCursorController final : public RingCursorControlling {
public:
    explicit SystemRingCursorController(std::shared_ptr<InputCapture> capture) : capture_(std::move(capture)) {}

    bool hideCursor() override { return setHidden(true); }
    bool showCursor() override { return setHidden(false); }

private:
    bool setHidden(bool hidden) {
        if (!capture_) return false;
        capture_->setCursorHidden(hidden);
        return true;
    }

    std::shared_ptr<InputCapture> capture_;
};

} // namespace orvane
