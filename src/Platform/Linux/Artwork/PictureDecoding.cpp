#include "Platform/Linux/Artwork/PictureDecoding.hpp"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstring>

namespace orvane::linux_platform {

namespace {

// The square in the middle of a picture `size` large.
QRect centreSquare(QSize size) {
    const int side = std::min(size.width(), size.height());
    return {(size.width() - side) / 2, (size.height() - side) / 2, side, side};
}

} // namespace

QImage decodePicture(const QByteArray& data, int fit, PictureFit how) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Pictures are shown small; one that claims an absurd size is not decoded at all.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > 16 * 1024 * 1024) return {};
    const bool vector = reader.format().startsWith("svg");
    const bool square = how == PictureFit::centreSquare;
    // Read at the size shown: a reader that can (a JPEG's) decodes only that many pixels, which takes a fraction of
    // the time and memory a large cover would take whole.
    if (size.isValid()) {
        const QSize kept = square ? centreSquare(size).size() : size;
        if (square) reader.setClipRect(centreSquare(size));
        if (fit > 0 && (vector || kept.width() > fit || kept.height() > fit))
            reader.setScaledSize(kept.scaled(fit, fit, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    // A picture that does not tell its size ahead is cut and scaled once read.
    if (square && !image.isNull() && image.width() != image.height()) image = image.copy(centreSquare(image.size()));
    if (fit > 0 && (image.width() > fit || image.height() > fit))
        image = image.scaled(fit, fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

PixelImage pixelImage(const QImage& image) {
    PixelImage pixels(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(&pixels.pixels[std::size_t(y) * image.width()], image.constScanLine(y),
                    std::size_t(image.width()) * sizeof(std::uint32_t));
    }
    return pixels;
}

} // namespace orvane::linux_platform
