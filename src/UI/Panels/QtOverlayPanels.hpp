#pragma once

#include "Platform/OverlayPanels.hpp"

#include <QWidget>

#include <memory>

namespace orvane::linux_platform {
class X11WindowProperties;
} // namespace orvane::linux_platform

namespace orvane::ui {

// Makes click-through panels as Qt windows. Needs a running Qt application with a real display; under Qt's
// offscreen platform it reports panels unavailable.
class QtOverlayPanels final : public OverlayPanels {
public:
    explicit QtOverlayPanels(std::shared_ptr<WindowService> windows);

    std::string unavailableReason() const override;
    std::unique_ptr<ClickThroughPanel> makePanel(const Rect& frame, Level level) override;
    // A panel above ordinary windows that shows `content` over a transparent background; null without a display.
    std::unique_ptr<ClickThroughPanel> makeContentPanel(const Rect& frame, std::unique_ptr<QWidget> content);

private:
    std::shared_ptr<WindowService> windows_;
    std::shared_ptr<linux_platform::X11WindowProperties> x11_;
};

} // namespace orvane::ui
