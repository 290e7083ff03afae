#pragma once

#include "Base/Math/Rgb.hpp"

#include <optional>
#include <string>

namespace orvane {

// The small message panel in the middle of the screen: one line of text, optionally after a colour swatch. It never
// takes the focus, never activates the program and lets clicks through to what lies below. Main thread only.
class NoticePanel {
public:
    virtual ~NoticePanel() = default;

    // Puts this text on screen in place of whatever the panel showed.
    virtual void show(const std::string& text, const std::optional<Rgb>& swatch) = 0;
    // Takes the panel off screen; nothing happens when it is not shown.
    virtual void hide() = 0;
};

} // namespace orvane
