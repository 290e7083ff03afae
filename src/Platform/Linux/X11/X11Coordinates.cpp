#include "Platform/Linux/X11/X11Coordinates.hpp"

#include <cmath>

namespace orvane::linux_platform {

XRect X11Coordinates::toX(const Rect& r) const {
    const Point topLeft = toX(Point{r.minX(), r.maxY()});
    return {int(std::lround(topLeft.x)), int(std::lround(topLeft.y)), int(std::lround(r.width)),
            int(std::lround(r.height))};
}

} // namespace orvane::linux_platform
