#include "UI/Ring/Practice/RingStageShadow.hpp"

#include "UI/Brand/ImageBlur.hpp"

#include <QPainter>
#include <QPainterPath>

namespace orvane {

void RingStageShadow::paint(QPainter& painter, QRect stage, double cornerRadius) {
    const int margin = RingStageShadow::margin();
    const QSize side = stage.size() + QSize(2 * margin, 2 * margin);
    if (image_.size() != side || cornerRadius_ != cornerRadius) {
        QImage shape(side, QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        QPainter draw(&shape);
        draw.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(margin, margin, stage.width(), stage.height()), cornerRadius, cornerRadius);
        draw.fillPath(outline, QColor::fromRgbF(0, 0, 0, 0.1f));
        draw.end();
        image_ = ImageBlur::blurred(shape, radius);
        cornerRadius_ = cornerRadius;
    }
    painter.drawImage(stage.topLeft() - QPoint(margin, margin) + QPoint(0, static_cast<int>(offset)), image_);
}

} // namespace orvane
