#pragma once

#include "Base/Math/Point.hpp"
#include "Base/Math/Rect.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Core/Edge/EdgeHUDModel.hpp"
#include "Core/Input/EdgeSide.hpp"
#include "Platform/AccessibilitySettings.hpp"
#include "Platform/OverlayPanels.hpp"
#include "Platform/ScreenService.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace orvane {

// The Edge Slider's capsule at the screen edge: builds its click-through panel once, places it beside the pointer's
// screen edge, springs it in and out, nudges it at end stops and hides it after a stroke, unless a newer stroke
// showed it again meanwhile. Main thread only.
class EdgeHUD {
public:
    // The capsule and the transparent margin around it that leaves room for its shadow and nudge.
    static constexpr double capsuleWidth = 56;
    static constexpr double capsuleHeight = 210;
    static constexpr double margin = 18;
    static constexpr double panelWidth = capsuleWidth + 2 * margin;   // 92
    static constexpr double panelHeight = capsuleHeight + 2 * margin; // 246
    static constexpr double nudgeDistance = 4;
    static constexpr double nudgeHold = 0.09;

    // Makes the HUD's panel at a frame, showing the view of `model`; null when no panel can be made.
    using PanelFactory = std::function<std::unique_ptr<ClickThroughPanel>(const Rect& frame, EdgeHUDModel& model)>;

    struct Services {
        PanelFactory makePanel;
        std::shared_ptr<ScreenService> screens;
        std::shared_ptr<AccessibilitySettings> accessibility;
        std::shared_ptr<Scheduler> scheduler;
    };

    // With `presents` false the HUD keeps its model current but never puts a panel on screen.
    EdgeHUD(Services services, bool presents);
    EdgeHUD(const EdgeHUD&) = delete;
    EdgeHUD& operator=(const EdgeHUD&) = delete;

    EdgeHUDModel& model() { return model_; }
    const EdgeHUDModel& model() const { return model_; }
    bool presents() const { return presents_; }
    // Null until the first show that had a screen to stand on.
    const ClickThroughPanel* panel() const { return panel_.get(); }
    std::uint64_t visibilityGeneration() const { return visibilityGeneration_; }

    // Shows or refreshes the HUD at that edge of the screen under the point (global, y up).
    void show(EdgeSide side, Point near);
    // +1 bumps the capsule up against the top end, −1 down against the bottom; it springs back shortly after.
    void nudgeEndStop(int direction);
    // Hides the HUD after the delay unless it is shown again first.
    void hide(double after);
    // Takes the HUD off screen now, dropping every pending hide and nudge.
    void hideImmediate();

    // The panel's frame at `side` of a screen whose usable area is `visibleFrame`.
    static Rect panelFrame(const Rect& visibleFrame, EdgeSide side);

private:
    bool reduceMotion() const;
    void finishHide(std::uint64_t generation);

    Services services_;
    bool presents_;
    EdgeHUDModel model_;
    std::unique_ptr<ClickThroughPanel> panel_;
    ScopedTask hideTask_;
    ScopedTask nudgeTask_;
    std::uint64_t visibilityGeneration_ = 0;
};

} // namespace orvane
