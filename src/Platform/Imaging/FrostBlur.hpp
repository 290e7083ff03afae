#pragma once

#include "Platform/PixelImage.hpp"

namespace orvane {

// Frosts an image: a wide, soft blur, made cheap enough to run while a window opens by blurring a reduced copy and
// scaling it back up smoothly (a blur that wide keeps no detail the reduction could lose).
class FrostBlur {
public:
    // How wide the frost of glass over the desktop is, in points.
    static constexpr double backdropRadius = 24;

    // `radius` is in the image's pixels; the result has the source's size.
    static PixelImage apply(const PixelImage& source, double radius);
    // A capture of the desktop frosted as glass over it, on a screen of `scale` device pixels per point (so the
    // blur is the same size in points on every screen).
    static PixelImage backdrop(const PixelImage& captured, double scale);
};

} // namespace orvane
