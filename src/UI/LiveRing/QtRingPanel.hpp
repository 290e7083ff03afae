#pragma once

#include "Platform/OverlayPanels.hpp"
#include "UI/LiveRing/RingPanelWidget.hpp"
#include "UI/Panels/QtOverlayPanels.hpp"
#include "UI/Ring/RingPanel.hpp"

#include <memory>

namespace orvane {

// The Ring panel as a Qt window: a click-through overlay panel (frameless, above every window, on every desktop,
// never focused) that takes clicks only in click-to-fire mode.
class QtRingPanel final : public RingPanel {
public:
    QtRingPanel(std::unique_ptr<ClickThroughPanel> window, RingPanelWidget* widget, bool clickMode);

    // Panels over `panels`; makes none without a display.
    static RingPanelFactory factory(std::shared_ptr<ui::QtOverlayPanels> panels, std::shared_ptr<Clock> clock,
                                    std::function<void(RingPanelWidget&)> prepare = nullptr);

    void setFrame(const Rect& frame) override { window_->setFrame(frame); }
    void setIgnoresMouseEvents(bool ignores) override;
    void setContent(std::optional<RingPanelContent> content) override { widget_->setContent(std::move(content)); }
    void orderFrontRegardless() override { window_->orderFront(); }
    void orderOut() override { window_->orderOut(); }

    // The X window, for tests and probes; 0 while never shown.
    WindowID windowID() const { return window_->windowID(); }

private:
    std::unique_ptr<ClickThroughPanel> window_;
    RingPanelWidget* widget_; // owned by the window
    bool ignoresMouse_; // click-through panels start out ignoring the mouse
};

} // namespace orvane
