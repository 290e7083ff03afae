#pragma once

#include "Base/Math/Rect.hpp"
#include "Platform/WindowService.hpp"

#include <functional>
#include <memory>
#include <string>

namespace orvane {

// A black, click-through window over part of the desktop (screen shades, the room dimmer): never focused, never
// activating the program, on every virtual desktop, and letting every click and scroll through to what lies below.
class ClickThroughPanel {
public:
    virtual ~ClickThroughPanel() = default;

    // The panel's own window, for comparing with the desktop's window list; 0 before it was first shown.
    virtual WindowID windowID() const = 0;
    virtual Rect frame() const = 0;
    virtual void setFrame(const Rect& frame) = 0;
    // 0 (clear) … 1 (black).
    virtual double alpha() const = 0;
    virtual void setAlpha(double alpha) = 0;
    // Shows the panel in front of every window of its level, even while the program is in the background.
    virtual void orderFront() = 0;
    // Shows the panel and asks for it directly below `window`, as `WindowService::orderBelow` does: false when
    // that window is gone or the desktop refuses at once; otherwise `placed` (when given) follows on the main
    // thread once the desktop has answered.
    virtual bool orderBelow(WindowID window, std::function<void(bool placed)> placed) = 0;
    // Takes the panel off screen; it keeps its frame and alpha and can be shown again.
    virtual void orderOut() = 0;
    virtual bool isVisible() const = 0;
};

// Makes click-through panels. Main thread only.
class OverlayPanels {
public:
    // Where a panel sits among other windows.
    enum class Level {
        normal, // among ordinary windows, so it can be placed below one of them (the room dimmer)
        shade   // above every ordinary window (screen shades)
    };

    virtual ~OverlayPanels() = default;

    // Empty when panels can be made; otherwise why not (no display).
    virtual std::string unavailableReason() const = 0;
    // A new panel, not yet shown; null when panels cannot be made.
    virtual std::unique_ptr<ClickThroughPanel> makePanel(const Rect& frame, Level level) = 0;
};

} // namespace orvane
