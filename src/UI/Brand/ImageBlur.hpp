#pragma once

#include <QImage>

namespace orvane {

// A soft blur close to a Gaussian (three box passes each way), for shadows and frosted glass.
struct ImageBlur {
    // `radius` in pixels; the image keeps its size, so what lies near its edges fades toward them.
    static QImage blurred(const QImage& image, double radius);
};

} // namespace orvane
