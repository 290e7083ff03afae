#pragma once

#include "Platform/Linux/X11/X11Coordinates.hpp"
#include "Platform/OverlayPanels.hpp"
#include "UI/Panels/PanelShowThrough.hpp"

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
    // `desktop` is what the panels with content show through them where no compositing manager runs.
    explicit QtOverlayPanels(std::shared_ptr<WindowService> windows, PanelShowThrough::Desktop desktop = {});
    ~QtOverlayPanels() override;

    std::string unavailableReason() const override;
    std::unique_ptr<ClickThroughPanel> makePanel(const Rect& frame, Level level) override;
    // A panel above ordinary windows that shows `content` over a transparent background; null without a display.
    // `showThrough`, the content's own, is prepared each time the panel maps.
    std::unique_ptr<ClickThroughPanel> makeContentPanel(const Rect& frame, std::unique_ptr<QWidget> content,
                                                        PanelShowThrough* showThrough = nullptr);
    const PanelShowThrough::Desktop& desktop() const { return desktop_; }

private:
    struct ScreenLayout;
    // Where the screens are, for placing panels; null off X11.
    std::function<linux_platform::X11Coordinates()> coordinates() const;

    std::shared_ptr<WindowService> windows_;
    PanelShowThrough::Desktop desktop_;
    std::shared_ptr<linux_platform::X11WindowProperties> x11_;
    std::shared_ptr<ScreenLayout> screens_;
    QObject screenWatch_; // holds the connections that tell the kept layout the screens changed
};

} // namespace orvane::ui
