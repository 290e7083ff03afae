/*
 * Paints one dial frame in two layers: a stored pixmap with the pad's surface and the dial's face,
 * then the ticks, pointer and counters drawn anew on top. paint works out the colours and packs
 * what the pixmap depends on into a BackgroundKey, and background redraws the pixmap only when
 * that key differs from the last one. The model's points are relative to the dial's canvas, so
 * they go through `at` before they are drawn.
 */
#include "UI/Spike/RotaryDialPainter.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitColors.hpp"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>

namespace orvane {

namespace {

constexpr double kCorner = 20;
// The lit tick and the pointer.
const QColor kSignal = QColor::fromRgbF(1, 0.35f, 0.12f);

QFont font(double points, QFont::Weight weight) {
    QFont f = QApplication::font();
    f.setPointSizeF(points);
    f.setWeight(weight);
    return f;
}

// A point of the dial's canvas in the painter's coordinates.
QPointF at(Point p, const QRectF& dial) { return {dial.left() + p.x, dial.top() + p.y}; }

} // namespace

// Whatever the drawing below reads must be in the key, or an old picture stays on screen after it
// changes. model.center is read without being in it: RotaryDialModel::make derives it from the
// canvas size, so that size has to match `dial`.
const QPixmap& RotaryDialPainter::background(const BackgroundKey& key, const RotaryDialModel& model) {
    // The null check covers the first call, when there is no picture yet.
    if (key == key_ && !background_.isNull()) return background_;
    key_ = key;
    // Sized from the pad's right and bottom edges, not its width and height, because the pixmap is
    // laid at the painter's origin and must reach the far corner. An edge at 301 with a ratio of
    // 1.5 needs 451.5 pixels and gets 452.
    background_ = QPixmap(QSize(int(std::ceil(key.pad.right() * key.pixelRatio)),
                                int(std::ceil(key.pad.bottom() * key.pixelRatio))));
    background_.setDevicePixelRatio(key.pixelRatio);
    // A new pixmap starts with undefined pixels, and the corners outside the rounded surface must
    // stay clear.
    background_.fill(Qt::transparent);
    QPainter painter(&background_);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pad: a faint surface with an inner hairline, or the accent's outline while it has the keyboard.
    QPainterPath surface;
    surface.addRoundedRect(key.pad.adjusted(0.5, 0.5, -0.5, -0.5), kCorner, kCorner);
    painter.fillPath(surface, KitColors::at(QColor(255, 255, 255), key.dark ? 0.06 : 0.55));
    painter.setPen(QPen(key.outline, key.outline.alphaF() < 1 ? 1 : 2));
    painter.drawPath(surface);
    // The dial's face.
    painter.setPen(QPen(KitColors::at(key.ink, 0.16), 1));
    painter.setBrush(KitColors::at(key.ink, 0.07));
    painter.drawEllipse(at(model.center, key.dial), model.faceRadius, model.faceRadius);
    return background_;
}

void RotaryDialPainter::paint(QPainter& painter, const QPalette& palette, const QRectF& pad, const QRectF& dial,
                              const RotaryDialModel& model, bool focused) {
    const QColor ink = palette.color(QPalette::WindowText);
    const QColor outline = focused ? OrvaneAccent::color(palette) : KitColors::at(ink, 0.10);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    painter.drawPixmap(QPointF(0, 0),
                       background({pad, dial, model.faceRadius, ratio, ink, outline, OrvaneAccent::isDark(palette)},
                                  model));
    painter.setRenderHint(QPainter::Antialiasing);

    // Ticks, then the pointer over the face.
    for (const auto& tick : model.ticks) {
        QPen pen(tick.highlighted ? kSignal : KitColors::at(ink, 0.28), tick.highlighted ? 2.4 : 1.2);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(at(tick.line.from, dial), at(tick.line.to, dial));
    }
    QPen pointer(kSignal, 3.5);
    pointer.setCapStyle(Qt::RoundCap);
    painter.setPen(pointer);
    painter.drawLine(at(model.pointer.from, dial), at(model.pointer.to, dial));

    // The counters, stacked over the centre.
    const QFont counter = font(24, QFont::Bold);
    const QFont small = font(10, QFont::Medium);
    const QFontMetricsF big(counter), little(small);
    const double gap = 3;
    const double total = big.height() + 2 * little.height() + 2 * gap;
    // With line heights of 30, 12 and 12 and two gaps of 3 the stack is 60 high and starts 30
    // above the centre.
    double y = at(model.center, dial).y() - total / 2;
    // Each call moves `y` down for the next one, so the order of the calls is the order on screen.
    const auto line = [&](const QString& text, const QFont& f, const QFontMetricsF& metrics, const QColor& colour) {
        painter.setFont(f);
        painter.setPen(colour);
        painter.drawText(QRectF(dial.left(), y, dial.width(), metrics.height()), Qt::AlignCenter, text);
        y += metrics.height() + gap;
    };
    line(QString::fromStdString(model.sessionText), counter, big, ink);
    const QColor secondary = KitColors::at(ink, 0.6);
    line(QString::fromStdString(model.totalText), small, little, secondary);
    line(QString::fromStdString(model.sourceText), small, little, secondary);
}

} // namespace orvane
