/*
 * Gives a run of equal keys three answers in turn: null first, then a fresh drawing, then the
 * stored picture until the key changes.
 */
#include "UI/Ring/RingGlassCache.hpp"

#include <cmath>

namespace orvane {

const QImage* RingGlassCache::picture(Key key, double side, const std::function<void(QPainter&)>& draw) {
    if (key_ != key) {
        key_ = std::move(key);
        isDrawn_ = false;
        return nullptr;
    }
    if (isDrawn_) return &picture_;
    const int pixels = static_cast<int>(std::ceil(side * key_->pixelScale));
    if (picture_.width() != pixels) picture_ = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A reused picture still holds the old glass and a new one starts uninitialised, so both are
    // cleared.
    picture_.fill(Qt::transparent);
    QPainter painter(&picture_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(key_->pixelScale, key_->pixelScale);
    painter.translate(side / 2, side / 2);
    draw(painter);
    painter.end();
    isDrawn_ = true;
    ++drawCount_;
    return &picture_;
}

} // namespace orvane
