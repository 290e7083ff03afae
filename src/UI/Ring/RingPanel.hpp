#pragma once

#include "Base/Math/Rect.hpp"
#include "Core/Store/RingAppearance.hpp"
#include "Platform/ColorSchemeService.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class RingPresentation;

// What a Ring panel shows: the presentation's Ring drawn with `appearance` in the desktop's colour scheme (and
// solid glass when the desktop asks for less transparency), the 680-point canvas scaled by `scale` around the
// panel's centre. A click on the panel (possible only while it takes mouse events) runs `onClick`.
struct RingPanelContent {
    RingPresentation* presentation = nullptr;
    RingAppearance appearance;
    double scale = 1;
    std::function<void()> onClick;
    ColorScheme systemScheme = ColorScheme::light;
    bool reduceTransparency = false;
};

// The window of the live Ring: borderless, above every app and on every desktop, never taking the keyboard focus
// and never bringing the program forward. Frames are in the model's global space. Main thread only.
class RingPanel {
public:
    virtual ~RingPanel() = default;
    virtual void setFrame(const Rect& frame) = 0;
    // Clicks pass through to the windows below unless the Ring fires on click.
    virtual void setIgnoresMouseEvents(bool ignores) = 0;
    // Replaces what the panel shows; nothing empties it.
    virtual void setContent(std::optional<RingPanelContent> content) = 0;
    // Asks ahead for what lies behind the panel where it stands, for content in `look` set next; nothing where the
    // panel has nothing to ask.
    virtual void askBehind(const RingPanelContent& /*look*/) {}
    // Shows the panel in front of every window although the program stays in the background.
    virtual void orderFrontRegardless() = 0;
    virtual void orderOut() = 0;
};

// Makes a panel for a frame; `clickMode` says whether it starts out taking mouse events. Null when no panel can be
// made (no display).
using RingPanelFactory = std::function<std::unique_ptr<RingPanel>(const Rect& frame, bool clickMode)>;

} // namespace orvane
