#pragma once

#include "Platform/PixelImage.hpp"

#include <QByteArray>
#include <QImage>

namespace orvane::linux_platform {

// How a picture is read to the size it is shown at.
enum class PictureFit {
    whole,        // all of it, keeping its shape
    centreSquare, // the square in its middle, as a round or square frame filled with it shows
};

// The picture in `data` (bytes from outside the program), in premultiplied ARGB; null when it is none or claims an
// absurd size. With `fit`, a picture larger than `fit` pixels on a side is read down to it and a vector picture is
// drawn to it; `how` says whether all of it is kept, in its own shape, or only its middle square.
QImage decodePicture(const QByteArray& data, int fit = 0, PictureFit how = PictureFit::whole);
// `image` as the program keeps pictures.
PixelImage pixelImage(const QImage& image);

} // namespace orvane::linux_platform
