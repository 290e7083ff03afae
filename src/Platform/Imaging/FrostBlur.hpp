#pragma once

#include "Platform/PixelImage.hpp"

namespace orvane {

// Frosts an image: a wide, soft blur, made cheap enough to run while a window opens by blurring a reduced copy and
// scaling it back up smoothly (a blur that wide keeps no detail the reduction could lose).
class FrostBlur {
public:
    // `radius` is in the image's pixels; the result has the source's size.
    static PixelImage apply(const PixelImage& source, double radius);
};

} // namespace orvane
