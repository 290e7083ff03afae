#include "Platform/Linux/Artwork/PictureDecoding.hpp"

#include <QBuffer>
#include <QImageReader>

#include <cstring>

namespace orvane::linux_platform {

QImage decodePicture(const QByteArray& data, int fit) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Pictures are shown small; one that claims an absurd size is not decoded at all.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > 16 * 1024 * 1024) return {};
    const bool vector = reader.format().startsWith("svg");
    if (fit > 0 && size.isValid() && (vector || size.width() > fit || size.height() > fit)) {
        reader.setScaledSize(size.scaled(fit, fit, Qt::KeepAspectRatio));
    }
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
