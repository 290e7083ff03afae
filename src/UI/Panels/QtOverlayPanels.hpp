#pragma once

#include "Platform/Linux/X11/X11Coordinates.hpp"
#include "Platform/OverlayPanels.hpp"

#include <QObject>
#include <QWidget>

#include <functional>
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
    ~QtOverlayPanels() override;

    std::string unavailableReason() const override;
    std::unique_ptr<ClickThroughPanel> makePanel(const Rect& frame, Level level) override;
    // A panel above ordinary windows that shows `content` over a transparent background; null without a display.
    std::unique_ptr<ClickThroughPanel> makeContentPanel(const Rect& frame, std::unique_ptr<QWidget> content);

private:
    struct ScreenLayout;
    // Where the screens are, for placing panels; null off X11.
    std::function<linux_platform::X11Coordinates()> coordinates() const;

    std::shared_ptr<WindowService> windows_;
    std::shared_ptr<linux_platform::X11WindowProperties> x11_;
    std::shared_ptr<ScreenLayout> screens_;
    QObject screenWatch_; // holds the connections that tell the kept layout the screens changed
};

} // namespace orvane::ui
