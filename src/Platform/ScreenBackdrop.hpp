#pragma once

#include "Platform/PixelImage.hpp"

#include <optional>
#include <string>

namespace orvane {

// A part of the desktop in the window system's own device pixels: y down from the top-left of the whole desktop,
// as a window's native geometry gives it.
struct DesktopArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const DesktopArea&, const DesktopArea&) = default;
};

// What lies on screen behind a window about to appear, frosted: captured once (when the Ring opens) and blurred on
// our side, so a glass surface looks the same on every desktop, with or without a compositor.
class ScreenBackdrop {
public:
    virtual ~ScreenBackdrop() = default;
    // Empty when captures work; otherwise why they do not.
    virtual std::string unavailableReason() const = 0;
    // The frosted picture of `area`, its size that of the area; `scale` is device pixels per point, so the blur is
    // the same size in points on every screen. `sharp`, when given, gets the same capture unblurred (what a window
    // without see-through parts shows in their place). None when the desktop cannot be captured (logged).
    virtual std::optional<PixelImage> frostedCapture(const DesktopArea& area, double scale,
                                                     PixelImage* sharp = nullptr) = 0;
};

} // namespace orvane
