/*
 * Paints a widget from a stored pixmap, calling the draw function only when there is no pixmap yet
 * or the combined hash has changed.
 */
#include "UI/Settings/Kit/KeptPicture.hpp"

#include <QHashFunctions>
#include <QPainter>
#include <QWidget>

namespace orvane {

void KeptPicture::paint(QPainter& painter, const QWidget& widget, std::size_t key,
                        const std::function<void(QPainter&)>& draw) {
    const qreal ratio = widget.devicePixelRatioF();
    const std::size_t full = qHashMulti(key, widget.width(), widget.height(), ratio, widget.palette().cacheKey());
    if (picture_.isNull() || full != key_) {
        // At a ratio of 2, a 100 by 40 widget gets 200 by 80 pixels, while `draw` still works in
        // widget coordinates.
        picture_ = QPixmap((QSizeF(widget.size()) * ratio).toSize());
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(Qt::transparent);
        QPainter drawn(&picture_);
        drawn.setFont(widget.font());
        draw(drawn);
        key_ = full;
    }
    painter.drawPixmap(0, 0, picture_);
}

} // namespace orvane
