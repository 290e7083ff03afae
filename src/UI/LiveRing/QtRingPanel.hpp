#pragma once

#include "Platform/OverlayPanels.hpp"
#include "UI/LiveRing/RingPanelWidget.hpp"
#include "UI/Panels/QtOverlayPanels.hpp"
#include "UI/Ring/RingPanel.hpp"

#include <memory>

namespace orvane {

// The Ring panel as a Qt window: a click-through overlay panel (frameless, above every window, on every desktop,
// never focused) that takes clicks only in click-to-fire mode.
//
// Making a native window and mapping it for the first time costs far more than the Ring may take to appear, so
// the panels of one factory share a single window: it is made with the factory, each panel borrows it, and a
// released panel hands it back hidden and empty. Only its position, content and input shape change between Rings.
class QtRingPanel final : public RingPanel {
public:
    // The window the panels of one factory take turns in.
    struct Window {
        std::unique_ptr<ClickThroughPanel> panel;
        RingPanelWidget* widget = nullptr; // owned by the panel
    };

    QtRingPanel(std::shared_ptr<Window> window, bool clickMode);
    ~QtRingPanel() override;
    QtRingPanel(const QtRingPanel&) = delete;
    QtRingPanel& operator=(const QtRingPanel&) = delete;

    // Panels over `panels`; makes none without a display. The window is made at once, ready for the first Ring,
    // which it draws ahead in the look `look` gives (the default look without it). `desktop` is what lies behind
    // the window.
    static RingPanelFactory factory(std::shared_ptr<ui::QtOverlayPanels> panels, std::shared_ptr<Clock> clock,
                                    std::function<void(RingPanelWidget&)> prepare = nullptr,
                                    std::function<RingPanelContent()> look = nullptr,
                                    RingPanelWidget::Desktop desktop = {});

    // Draws the first Ring ahead afresh in every factory's window no panel holds, in the look its factory gives now:
    // after the program let go of its fonts (see ClosedWindowRelease), the next Ring finds them loaded again.
    static void prewarmAgain();

    void setFrame(const Rect& frame) override { window_->panel->setFrame(frame); }
    void setIgnoresMouseEvents(bool ignores) override;
    void setContent(std::optional<RingPanelContent> content) override {
        window_->widget->setContent(std::move(content));
    }
    void askBehind(const RingPanelContent& look) override { window_->widget->askBehind(look); }
    void orderFrontRegardless() override { window_->panel->orderFront(); }
    void orderOut() override { window_->panel->orderOut(); }

    // The X window, for tests and probes; 0 while not shown.
    WindowID windowID() const { return window_->panel->windowID(); }

private:
    std::shared_ptr<Window> window_;
};

} // namespace orvane
