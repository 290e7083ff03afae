#pragma once

#include "Platform/PixelImage.hpp"

#include <QByteArray>
#include <QImage>

namespace orvane::linux_platform {

// The picture in `data` (bytes from outside the program), in premultiplied ARGB; null when it is none or claims an
// absurd size. With `fit`, a picture larger than `fit` pixels on a side is read down to it and a vector picture is
// drawn to it, keeping its shape.
QImage decodePicture(const QByteArray& data, int fit = 0);
// `image` as the program keeps pictures.
PixelImage pixelImage(const QImage& image);

} // namespace orvane::linux_platform
