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

// What lies on screen behind a window about to appear: captured once (when the Ring opens) and frosted on our side
// (FrostBlur), so a glass surface looks the same on every desktop, with or without a compositor.
class ScreenBackdrop {
public:
    virtual ~ScreenBackdrop() = default;
    // Empty when captures work; otherwise why they do not.
    virtual std::string unavailableReason() const = 0;
    // The picture of `area`, its size that of the area; parts of it off the screen are transparent. None when the
    // desktop cannot be captured (logged).
    virtual std::optional<PixelImage> capture(const DesktopArea& area) = 0;
};

} // namespace orvane
