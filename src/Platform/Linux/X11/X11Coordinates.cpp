/*
 * Converts rectangles from the model's y-up space to X's y-down pixels and finds the main screen
 * that the conversion hangs on. Values stay in 64 bits or doubles until they are cut to the pixel
 * limit, and only then narrow to int.
 */
#include "Platform/Linux/X11/X11Coordinates.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>

namespace orvane::linux_platform {
namespace {

std::int64_t limited(std::int64_t value, std::int64_t lowest) { return std::clamp(value, lowest, kPixelLimit); }

std::int64_t roundedPixel(double value) {
    // NaN would pass through the clamp, and llround has no defined result for it; an infinity
    // becomes 0 too, not the limit.
    if (!std::isfinite(value)) return 0;
    return std::llround(std::clamp(value, -double(kPixelLimit), double(kPixelLimit)));
}

} // namespace

XRect XRect::clamped(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
    return {int(limited(x, -kPixelLimit)), int(limited(y, -kPixelLimit)), int(limited(width, 0)),
            int(limited(height, 0))};
}

XRect XRect::intersection(const XRect& a, const XRect& b) {
    const std::int64_t x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const std::int64_t x1 = std::min(std::int64_t(a.x) + a.width, std::int64_t(b.x) + b.width);
    const std::int64_t y1 = std::min(std::int64_t(a.y) + a.height, std::int64_t(b.y) + b.height);
    // Rectangles that only touch count as apart: spans 0 to 10 and 10 to 20 give x0 = x1 = 10.
    if (x1 <= x0 || y1 <= y0) return {};
    return clamped(x0, y0, x1 - x0, y1 - y0);
}

XRect X11Coordinates::toX(const Rect& r) const {
    // The model's top edge is maxY: on a 1080-high main screen at y 0, a maxY of 300 becomes X's y
    // 780.
    const Point topLeft = toX(Point{r.minX(), r.maxY()});
    return XRect::clamped(roundedPixel(topLeft.x), roundedPixel(topLeft.y), roundedPixel(r.width),
                          roundedPixel(r.height));
}

X11Coordinates X11Coordinates::current(Display* display, unsigned long root) {
    XRect main{0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
    int count = 0;
    if (XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count)) {
        for (int i = 0; i < count; ++i) {
            // The first monitor stands in until a primary one replaces it.
            if (i == 0 || monitors[i].primary) main = {monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
        }
        XRRFreeMonitors(monitors);
    }
    return X11Coordinates{main};
}

} // namespace orvane::linux_platform
