#pragma once

#include "Platform/OverlayPanels.hpp"
#include "Platform/Sim/SimWindowService.hpp"

#include <memory>

namespace orvane::sim {

class SimOverlayPanels;

// A simulated panel: a window of the program's own on the simulated desktop, so the window list shows where it
// was ordered.
class SimClickThroughPanel final : public ClickThroughPanel {
public:
    SimClickThroughPanel(std::shared_ptr<SimWindowService> windows, WindowID id, Rect frame,
                         OverlayPanels::Level level, std::int32_t pid);
    ~SimClickThroughPanel() override;

    WindowID windowID() const override { return id_; }
    Rect frame() const override { return frame_; }
    void setFrame(const Rect& frame) override;
    double alpha() const override { return alpha_; }
    void setAlpha(double alpha) override;
    void orderFront() override;
    bool orderBelow(WindowID window, std::function<void(bool placed)> placed) override;
    void orderOut() override;
    bool isVisible() const override { return visible_; }

    OverlayPanels::Level level() const { return level_; }

private:
    void sync();

    std::shared_ptr<SimWindowService> windows_;
    WindowID id_;
    Rect frame_;
    OverlayPanels::Level level_;
    double alpha_ = 1;
    bool visible_ = false;
};

// Makes simulated panels inside the simulated window list, owned by the program's own process.
class SimOverlayPanels final : public OverlayPanels {
public:
    SimOverlayPanels(std::shared_ptr<SimWindowService> windows, std::int32_t ownPID);

    std::string unavailableReason() const override { return unavailable_; }
    std::unique_ptr<ClickThroughPanel> makePanel(const Rect& frame, Level level) override;

    // Panels cannot be made from now on (`reason` non-empty), as without a display.
    void setUnavailable(std::string reason) { unavailable_ = std::move(reason); }
    int madeCount() const { return made_; }

private:
    std::shared_ptr<SimWindowService> windows_;
    std::int32_t ownPID_;
    std::string unavailable_;
    WindowID nextID_ = 900000;
    int made_ = 0;
};

} // namespace orvane::sim
