/*
 * Wraps the premultiplied pixels without copying, then copies, so the result outlives `image`.
 */
#include "UI/Ring/PixelImageQt.hpp"

namespace orvane {

QImage toQImage(const PixelImage& image) {
    return QImage(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}

} // namespace orvane
