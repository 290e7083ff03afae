#include "UI/LiveRing/QtRingPanel.hpp"

#include <QWindow>

namespace orvane {

QtRingPanel::QtRingPanel(std::unique_ptr<ClickThroughPanel> window, RingPanelWidget* widget, bool clickMode)
    : window_(std::move(window)), widget_(widget), ignoresMouse_(true) {
    setIgnoresMouseEvents(!clickMode);
}

RingPanelFactory QtRingPanel::factory(std::shared_ptr<ui::QtOverlayPanels> panels, std::shared_ptr<Clock> clock,
                                      std::function<void(RingPanelWidget&)> prepare) {
    return [=](const Rect& frame, bool clickMode) -> std::unique_ptr<RingPanel> {
        if (!panels) return nullptr;
        auto widget = std::make_unique<RingPanelWidget>(clock);
        RingPanelWidget* raw = widget.get();
        if (prepare) prepare(*raw);
        auto window = panels->makeContentPanel(frame, std::move(widget));
        if (!window) return nullptr;
        return std::make_unique<QtRingPanel>(std::move(window), raw, clickMode);
    };
}

void QtRingPanel::setIgnoresMouseEvents(bool ignores) {
    if (ignores == ignoresMouse_) return;
    ignoresMouse_ = ignores;
    if (QWindow* window = widget_->windowHandle()) {
        // A live window keeps its native window and stays mapped: X only gets a new input shape.
        window->setFlag(Qt::WindowTransparentForInput, ignores);
    } else {
        widget_->setWindowFlag(Qt::WindowTransparentForInput, ignores);
    }
}

} // namespace orvane
