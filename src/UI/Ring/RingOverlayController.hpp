#pragma once

#include "Base/Math/Rect.hpp"
#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Core/Ring/RingFluid.hpp"
#include "Core/Ring/RingPlacement.hpp"
#include "Core/Store/RingAppearance.hpp"
#include "Platform/AccessibilitySettings.hpp"
#include "Platform/ColorSchemeService.hpp"
#include "Platform/ScreenService.hpp"
#include "UI/Ring/RingCursorControlling.hpp"
#include "UI/Ring/RingPanel.hpp"
#include "UI/Ring/RingPresentation.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {

// Puts the live Ring on screen and takes it away: owns its presentation, places and scales the panel at the
// pointer, hides the cursor while the Ring is up, and releases the panel once the closing motion has played. A Ring
// that opens again while the panel is still closing reuses it. The Ring follows the desktop's Reduce Motion, Reduce
// Transparency and colour scheme, also when they change while it is up. Main thread only.
class RingOverlayController {
public:
    // How long the panel stays after a Ring closed, so the closing motion can play; a fire adds the time the fired
    // Ring holds open before it shrinks.
    static constexpr double closeDelay = 0.26;
    static constexpr double fireCloseExtra = RingFluid::Tuning::fireHold;
    static constexpr double reducedCloseDelay = 0.1;
    static constexpr double reducedFireCloseExtra = RingFluid::Tuning::calmFireHold;

    struct Services {
        std::shared_ptr<RingCursorControlling> cursor;
        RingPanelFactory panels;
        std::shared_ptr<ScreenService> screens;
        std::shared_ptr<AccessibilitySettings> accessibility;
        std::shared_ptr<Scheduler> scheduler;
        std::shared_ptr<const Clock> clock;
        std::shared_ptr<ColorSchemeService> colorScheme;
    };

    // A panel's look for `appearance` in the desktop's scheme and transparency as they are now (either service
    // may be missing: light, and transparent).
    static RingPanelContent desktopLook(const RingAppearance& appearance, const ColorSchemeService* colorScheme,
                                        const AccessibilitySettings* accessibility);

    RingOverlayController(RingPresentation::Collaborators collaborators, Services services);
    ~RingOverlayController();
    RingOverlayController(const RingOverlayController&) = delete;
    RingOverlayController& operator=(const RingOverlayController&) = delete;

    // Shows the first of `rings` anchored at `anchor` (y up); false when no panel could be shown. `front`, when
    // given, is the app in front as the caller already found it.
    bool show(Point anchor, bool clickMode, std::vector<Ring> rings, const std::optional<RunningApp>* front = nullptr);
    // Readies the panel for a Ring about to show at `anchor`: placed there, with what lies behind it asked for, so
    // the answer comes while the Ring's input is being taken. `show` with the same anchor follows.
    void prepare(Point anchor, bool clickMode);
    // Places the panel for the screens, scales the content and starts the presentation; the panel's frame.
    std::optional<Rect> beginSession(Point anchor, const std::vector<RingPlacement::Screen>& screens,
                                     std::vector<Ring> rings, const std::optional<RunningApp>* front = nullptr);
    // Ends the Ring and releases the panel at once or after the closing motion.
    void dismiss(bool immediate);

    RingPresentation& model() { return model_; }
    const RingPresentation& model() const { return model_; }
    double contentScale() const { return contentScale_; }
    bool isCursorHidden() const { return isCursorHidden_; }
    bool hasPanel() const { return panel_ != nullptr; }

    RingAppearance appearance;
    // After a Ring finished and the cursor is back (the input adapter gives input back here).
    std::function<void()> onFinish;

private:
    void restoreCursor(bool logFailure = true);
    void releaseContent();
    bool reduceMotion() const;
    // Hands the panel its content anew, in the desktop's look as it is now.
    void showContent();
    // The screens the panel may stand on, and its frame on them for a Ring at `anchor`.
    std::vector<RingPlacement::Screen> screens() const;
    Rect frameAt(Point anchor, const std::vector<RingPlacement::Screen>& screens) const;
    RingPanelContent look() const;

    RingPresentation model_;
    Services services_;
    std::unique_ptr<RingPanel> panel_;
    ScopedTask closeTask_;
    bool isCursorHidden_ = false;
    double contentScale_ = 1;
    Connection accessibilityChanges_;
    Connection schemeChanges_;
};

} // namespace orvane
