#include "UI/Ring/Practice/RingStageBackdrop.hpp"

#include "UI/Brand/BrandArtwork.hpp"

#include <QPainter>

#include <algorithm>

namespace orvane {

QImage RingStageBackdrop::image(QSize pixels) const {
    const char* name = warm ? "RingBackdropWarm" : "RingBackdropTeal";
    const int side = std::max(pixels.width(), pixels.height());
    const QImage square = BrandArtwork::render(name, {side, side});
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.drawImage(QPoint((pixels.width() - side) / 2, (pixels.height() - side) / 2), square);
    return result;
}

} // namespace orvane
