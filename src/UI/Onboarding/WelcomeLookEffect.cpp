#include "UI/Onboarding/WelcomeLookEffect.hpp"

#include <QPainter>

namespace orvane {

void WelcomeLookEffect::draw(QPainter* painter) {
    const WelcomePageTransition::Look look = look_();
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
    painter->save();
    painter->setOpacity(painter->opacity() * look.opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(bounds.center() + QPointF(look.offsetX, 0));
    painter->scale(look.scale, look.scale);
    painter->translate(-bounds.center());
    painter->drawPixmap(offset, picture);
    painter->restore();
}

} // namespace orvane
