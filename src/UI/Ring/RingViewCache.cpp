#include "UI/Ring/RingViewCache.hpp"

#include <cmath>

namespace orvane {

const QImage* RingViewCache::glass(GlassKey key, double side, const Draw& draw) {
    if (glassKey_ != key) {
        glassKey_ = std::move(key);
        glass_.isDrawn = false;
        return nullptr;
    }
    if (!glass_.isDrawn) render(glass_, {-side / 2, -side / 2, side, side}, glassKey_->pixelScale, draw);
    return &glass_.picture;
}

const QImage* RingViewCache::slice(const std::string& id, SliceKey key, const QRectF& area, const Draw& draw) {
    auto& [keptKey, kept] = slices_[id];
    if (!kept.isDrawn || keptKey != key) {
        keptKey = std::move(key);
        render(kept, area, keptKey.pixelScale, draw);
    }
    return &kept.picture;
}

void RingViewCache::render(Kept& kept, const QRectF& area, double pixelScale, const Draw& draw) {
    const QSize pixels(static_cast<int>(std::ceil(area.width() * pixelScale)),
                       static_cast<int>(std::ceil(area.height() * pixelScale)));
    if (kept.picture.size() != pixels) kept.picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    kept.picture.fill(Qt::transparent);
    QPainter painter(&kept.picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(pixelScale, pixelScale);
    painter.translate(-area.topLeft());
    draw(painter);
    painter.end();
    kept.isDrawn = true;
    ++drawCount_;
}

void RingViewCache::drawPicture(QPainter& painter, const QImage& picture, QPointF topLeft, double pixelScale) {
    painter.save();
    const QTransform device = painter.deviceTransform();
    if (device.type() <= QTransform::TxScale && std::abs(device.m11() - pixelScale) < 1e-6 &&
        std::abs(device.m22() - pixelScale) < 1e-6) {
        // The picture's pixels are the device's: copied to the nearest whole pixel rather than resampled.
        const QPointF origin = device.map(topLeft);
        const QTransform beyondWorld = painter.worldTransform().inverted() * device;
        painter.setWorldTransform(QTransform::fromTranslate(std::round(origin.x()), std::round(origin.y())) *
                                  beyondWorld.inverted());
        painter.drawImage(QPointF(0, 0), picture);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(topLeft, QSizeF(picture.width() / pixelScale, picture.height() / pixelScale)),
                          picture);
    }
    painter.restore();
}

} // namespace orvane
