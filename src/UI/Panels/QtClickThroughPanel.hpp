#pragma once

#include "Platform/Linux/X11/X11Coordinates.hpp"
#include "Platform/OverlayPanels.hpp"
#include "UI/Panels/PanelShowThrough.hpp"

#include <QWidget>

#include <functional>
#include <memory>

namespace orvane::linux_platform {
class X11WindowProperties;
} // namespace orvane::linux_platform

namespace orvane::ui {

// A click-through panel as a Qt window: frameless, black, input-transparent, never focused, and (on X11) on every
// virtual desktop and left out of task bars and pagers. Stacking relative to other apps' windows goes through the
// window service.
class QtClickThroughPanel final : public ClickThroughPanel {
public:
    // `x11` is null off X11 (the hints that only X11 needs are then skipped); `coordinates` gives where the screens
    // are on X11 (Qt's primary screen is the main one without it). With `content` the panel shows that widget over
    // a transparent background instead of plain black; its `showThrough` (the content's own, when it has one) is
    // prepared each time the panel maps.
    QtClickThroughPanel(const Rect& frame, OverlayPanels::Level level, std::shared_ptr<WindowService> windows,
                        std::shared_ptr<linux_platform::X11WindowProperties> x11,
                        std::function<linux_platform::X11Coordinates()> coordinates,
                        std::unique_ptr<QWidget> content = nullptr, PanelShowThrough* showThrough = nullptr);
    ~QtClickThroughPanel() override;

    WindowID windowID() const override;
    Rect frame() const override { return frame_; }
    void setFrame(const Rect& frame) override;
    double alpha() const override { return alpha_; }
    void setAlpha(double alpha) override;
    void orderFront() override;
    bool orderBelow(WindowID window, std::function<void(bool placed)> placed) override;
    void orderOut() override;
    bool isVisible() const override;

private:
    void show();
    // Places, raises and maps a panel that bypasses the window manager on Qt's own connection, ahead of Qt's show.
    void mapAhead();
    void applyDesktopHints();
    bool bypassesWindowManager() const;

    std::unique_ptr<QWidget> widget_;
    PanelShowThrough* showThrough_; // held by widget_
    OverlayPanels::Level level_;
    std::shared_ptr<WindowService> windows_;
    std::shared_ptr<linux_platform::X11WindowProperties> x11_;
    std::function<linux_platform::X11Coordinates()> coordinates_;
    Rect frame_;
    double alpha_ = 1;
    bool shownBefore_ = false;
};

} // namespace orvane::ui
