#pragma once

#include "Platform/OverlayPanels.hpp"

#include <QObject>
#include <QWidget>

#include <memory>

namespace orvane::linux_platform {
class X11WindowProperties;
struct X11Coordinates;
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
    // The Ring's panel: a content panel moved and shown without waiting on the X server, since the Ring must be on
    // screen the moment it is asked for. Null without a display.
    std::unique_ptr<ClickThroughPanel> makeRingPanel(const Rect& frame, std::unique_ptr<QWidget> content);

    struct ScreenLayout;

private:
    std::shared_ptr<WindowService> windows_;
    std::shared_ptr<linux_platform::X11WindowProperties> x11_;
    std::shared_ptr<ScreenLayout> screens_;
    QObject screenWatch_; // holds the connections that tell the kept layout the screens changed
};

} // namespace orvane::ui
