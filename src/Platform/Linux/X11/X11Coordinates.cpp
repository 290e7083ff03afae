#include "Platform/Linux/X11/X11Coordinates.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cmath>

namespace orvane::linux_platform {

XRect X11Coordinates::toX(const Rect& r) const {
    const Point topLeft = toX(Point{r.minX(), r.maxY()});
    return {int(std::lround(topLeft.x)), int(std::lround(topLeft.y)), int(std::lround(r.width)),
            int(std::lround(r.height))};
}

X11Coordinates X11Coordinates::current(Display* display, unsigned long root) {
    XRect main{0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
    int count = 0;
    if (XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count)) {
        for (int i = 0; i < count; ++i) {
            if (i == 0 || monitors[i].primary) main = {monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
        }
        XRRFreeMonitors(monitors);
    }
    return X11Coordinates{main};
}

} // namespace orvane::linux_platform
