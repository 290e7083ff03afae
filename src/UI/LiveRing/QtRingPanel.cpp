#include "UI/LiveRing/QtRingPanel.hpp"

#include "Core/Ring/RingResolverConfiguration.hpp"

#include <QWindow>

#include <vector>

namespace orvane {

namespace {

// Where the window waits before its first Ring moves it under the pointer.
constexpr Rect kParked{{0, 0}, RingResolverConfiguration::canvasDiameter, RingResolverConfiguration::canvasDiameter};

// The shared window: made when there is none (the first one, or one a panel still holds), then kept. The one made
// ahead of the first Ring also draws a Ring offscreen, so the first Ring's frames cost no more than later ones.
std::shared_ptr<QtRingPanel::Window> makeWindow(ui::QtOverlayPanels& panels, const std::shared_ptr<Clock>& clock,
                                                const RingPanelWidget::Desktop& desktop,
                                                const std::function<void(RingPanelWidget&)>& prepare,
                                                const std::function<RingPanelContent()>* ahead) {
    auto widget = std::make_unique<RingPanelWidget>(clock, desktop);
    RingPanelWidget* raw = widget.get();
    if (prepare) prepare(*raw);
    auto panel = panels.makeContentPanel(kParked, std::move(widget));
    if (!panel) return nullptr;
    raw->prepareWindow();
    if (ahead) raw->prewarm(*ahead ? (*ahead)() : RingPanelContent{});
    return std::make_shared<QtRingPanel::Window>(QtRingPanel::Window{std::move(panel), raw});
}

// The factories' shared windows with the looks they are drawn ahead in; main thread only.
struct Prewarmed {
    std::weak_ptr<std::shared_ptr<QtRingPanel::Window>> spare;
    std::function<RingPanelContent()> look;
};
std::vector<Prewarmed>& prewarmed() {
    static std::vector<Prewarmed> windows;
    return windows;
}

} // namespace

void QtRingPanel::prewarmAgain() {
    auto& windows = prewarmed();
    std::erase_if(windows, [](const Prewarmed& window) { return window.spare.expired(); });
    for (const Prewarmed& window : windows) {
        const auto spare = window.spare.lock();
        // A window a panel holds shows, or is about to show, a Ring of its own.
        if (!*spare || spare->use_count() > 1) continue;
        (*spare)->widget->prewarmAfresh(window.look ? window.look() : RingPanelContent{});
    }
}

QtRingPanel::QtRingPanel(std::shared_ptr<Window> window, bool clickMode) : window_(std::move(window)) {
    setIgnoresMouseEvents(!clickMode);
}

QtRingPanel::~QtRingPanel() {
    // The window goes back to the factory hidden and empty, whatever the panel's user left in it.
    window_->panel->orderOut();
    window_->widget->setContent(std::nullopt);
}

RingPanelFactory QtRingPanel::factory(std::shared_ptr<ui::QtOverlayPanels> panels, std::shared_ptr<Clock> clock,
                                      std::function<void(RingPanelWidget&)> prepare,
                                      std::function<RingPanelContent()> look, RingPanelWidget::Desktop desktop) {
    if (!panels) return [](const Rect&, bool) { return nullptr; };
    auto spare = std::make_shared<std::shared_ptr<Window>>(makeWindow(*panels, clock, desktop, prepare, &look));
    prewarmed().push_back({spare, look});
    return [=](const Rect& frame, bool clickMode) -> std::unique_ptr<RingPanel> {
        // A window still held by a live panel is not shared: a second one is made (and kept after).
        if (!*spare || spare->use_count() > 1) *spare = makeWindow(*panels, clock, desktop, prepare, nullptr);
        if (!*spare) return nullptr;
        auto panel = std::make_unique<QtRingPanel>(*spare, clickMode);
        panel->setFrame(frame);
        return panel;
    };
}

void QtRingPanel::setIgnoresMouseEvents(bool ignores) {
    QWidget& widget = *window_->widget;
    Qt::WindowFlags flags = widget.windowFlags();
    flags.setFlag(Qt::WindowTransparentForInput, ignores);
    if (flags == widget.windowFlags()) return;
    // The live native window is kept (and stays mapped): X only gets a new input shape. Setting the widget's
    // flags the ordinary way would make a new native window.
    widget.overrideWindowFlags(flags);
    if (QWindow* window = widget.windowHandle()) window->setFlag(Qt::WindowTransparentForInput, ignores);
}

} // namespace orvane
