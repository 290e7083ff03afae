#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Core/Edge/EdgeHUD.hpp"
#include "Platform/AccessibilitySettings.hpp"
#include "UI/Edge/EdgeHUDMotion.hpp"
#include "UI/Panels/PanelShowThrough.hpp"

#include <QWidget>

#include <memory>
#include <vector>

namespace orvane::ui {
class QtOverlayPanels;
}

namespace orvane {

// The HUD panel's content: follows the model, moves the capsule frame by frame while anything is in motion, and
// paints it. Without a compositing manager the window is cut to the capsule and its shadow, and the capsule is drawn
// over the desktop captured as the panel maps.
class EdgeHUDWidget final : public QWidget {
public:
    EdgeHUDWidget(EdgeHUDModel& model, std::shared_ptr<AccessibilitySettings> accessibility,
                  std::shared_ptr<Scheduler> scheduler, std::shared_ptr<const Clock> clock,
                  ui::PanelShowThrough::Desktop desktop = {});
    ~EdgeHUDWidget() override;

    // Makes the HUD's panels as click-through Qt windows showing this widget.
    static EdgeHUD::PanelFactory panelFactory(std::shared_ptr<ui::QtOverlayPanels> panels,
                                              std::shared_ptr<AccessibilitySettings> accessibility,
                                              std::shared_ptr<Scheduler> scheduler,
                                              std::shared_ptr<const Clock> clock);

    const EdgeHUDMotion& motion() const { return motion_; }
    ui::PanelShowThrough& showThrough() { return showThrough_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool reduceMotion() const;
    // Tells the motion which value the capsule shows: its digits roll from one value to the next while the HUD
    // stays up, and a HUD that comes up anew shows its value as it is.
    void followValue();
    void wake();
    void frame();

    EdgeHUDModel& model_;
    std::shared_ptr<AccessibilitySettings> accessibility_;
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<const Clock> clock_;
    EdgeHUDMotion motion_;
    ScopedTask ticker_;
    double lastFrame_ = 0;
    std::vector<Connection> connections_;
    ui::PanelShowThrough showThrough_;
};

} // namespace orvane
