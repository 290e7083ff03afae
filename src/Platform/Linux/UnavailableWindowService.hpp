#pragma once

#include "Platform/WindowService.hpp"

namespace orvane::linux_platform {

// Stands in without a desktop: there are no windows, so every window request is refused.
class UnavailableWindowService final : public WindowService {
public:
    std::vector<WindowInfo> onScreenWindows() const override { return {}; }
    std::vector<WindowInfo> windows(std::int32_t) const override { return {}; }
    std::optional<WindowID> focusedWindow(std::int32_t) const override { return std::nullopt; }
    bool isMovableAndResizable(WindowID) const override { return false; }
    std::optional<Rect> frame(WindowID) const override { return std::nullopt; }
    bool setFrame(WindowID, const Rect&) override { return false; }
    bool raise(WindowID) override { return false; }
    bool orderBelow(WindowID, WindowID, std::function<void(bool)>) override { return false; }
    [[nodiscard]] Connection observe(std::int32_t, std::function<void(WindowEvent)>) override { return {}; }
};

} // namespace orvane::linux_platform
