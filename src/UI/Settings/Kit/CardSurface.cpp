#include "UI/Settings/Kit/CardSurface.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitCapsule.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <cmath>

namespace orvane {

namespace {

void paintCardSurface(QPainter& painter, QSizeF size, double radius, bool dark, const QColor& fill) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(QPointF(), size).adjusted(1, 0.5, -1, -2);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape.translated(0, 1), QColor::fromRgbF(0, 0, 0, dark ? 0.22F : 0.035F));
    painter.fillPath(shape, fill);
    QLinearGradient edge(box.topLeft(), box.bottomLeft());
    edge.setColorAt(0, KitCapsule::neutral(dark, 0.13, 0.075));
    edge.setColorAt(1, KitCapsule::neutral(dark, 0.05, 0.095));
    painter.strokePath(shape, QPen(QBrush(edge), 0.5));
}

} // namespace

CardSurface::CardSurface(double radius, QWidget* parent) : QWidget(parent), radius_(radius) {}

void CardSurface::paintEvent(QPaintEvent*) {
    const bool dark = OrvaneAccent::isDark(palette());
    const QColor fill = dark ? KitCapsule::neutral(true, 0.045, 0) : palette().color(QPalette::Base);
    // Every card of a pane, and the pane's picture for the crossfade, draws the same few surfaces again and again:
    // antialiased rounded paths over a whole card are the dearest part of a pane's frame, a picture of them a blit.
    const qreal ratio = devicePixelRatioF();
    const QString key = QStringLiteral("orvane.cardSurface/%1x%2@%3/%4/%5/%6")
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(radius_)
                            .arg(dark)
                            .arg(fill.rgba(), 0, 16);
    // A card being resized would otherwise leave a picture behind at every size it passed through.
    if (key != key_) QPixmapCache::remove(key_);
    key_ = key;
    QPixmap surface;
    if (!QPixmapCache::find(key_, &surface)) {
        surface = QPixmap(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
        surface.setDevicePixelRatio(ratio);
        surface.fill(Qt::transparent);
        QPainter painter(&surface);
        paintCardSurface(painter, size(), radius_, dark, fill);
        painter.end();
        QPixmapCache::insert(key_, surface);
    }
    QPainter(this).drawPixmap(0, 0, surface);
}

void CardSurface::hideEvent(QHideEvent*) {
    // A pane switched away keeps its pictures for when it comes back; a window that closes gives them back.
    if (!window()->isVisible()) QPixmapCache::remove(key_);
}

} // namespace orvane
