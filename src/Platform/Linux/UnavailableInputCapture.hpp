#pragma once

#include "Platform/InputCapture.hpp"

namespace orvane::linux_platform {

// Stands in where input cannot be taken: no pointer location, no grabs, and a capture that holds nothing.
class UnavailableInputCapture final : public InputCapture {
public:
    std::optional<Point> pointerLocation() override { return std::nullopt; }
    void setCursorHidden(bool) override {}
    std::optional<Connection> grabButton(int, ButtonHandler) override { return std::nullopt; }
    Capture capture(KeyHandler, ButtonHandler, std::optional<std::vector<KeyCombination>>) override { return {}; }
    Connection observeCaptureLost(std::function<void()>) override { return {}; }
};

} // namespace orvane::linux_platform
