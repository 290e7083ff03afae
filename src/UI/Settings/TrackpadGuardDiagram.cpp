/*
 * Paints a trackpad with its guarded side rims and thumb corners, fading each in or out as the
 * settings change. The setters and the constructor go through fade(), which gives the springs new
 * targets; with a clock, step() then advances them on a timer until all have come to rest.
 * Painting reads the springs' current values and the layout computed for the widget's present
 * size, and reuses a cached shadow image. Without a clock every change shows at once.
 */
#include "UI/Settings/TrackpadGuardDiagram.hpp"

#include "UI/Brand/ImageBlur.hpp"
#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Model/OrvaneMotion.hpp"
#include "UI/Settings/Model/TrackpadGuardLayout.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace orvane {

namespace {

constexpr double kShadowBlur = 4;
constexpr double kShadowOffset = 2;

QRectF rectOf(const TrackpadGuardLayout::Box& box) { return {box.x, box.y, box.width, box.height}; }

QColor grey(bool white, double alpha) { return KitColors::at(white ? Qt::white : Qt::black, alpha); }

QPainterPath padPath(const QRectF& pad, double inset = 0) {
    QPainterPath path;
    // The radius shrinks with the inset, so the inner outline keeps the same corner centres as the
    // pad.
    const double radius = TrackpadGuardLayout::cornerRadius - inset;
    path.addRoundedRect(pad.adjusted(inset, inset, -inset, -inset), radius, radius);
    return path;
}

// The tint is strongest at the pad's outer side and fades inwards, so the two rims mirror each
// other. A one-pixel line marks the inner side, where the guarded strip ends. The opacity is set
// back to 1 for whatever is painted next.
void paintRim(QPainter& painter, const QRectF& rim, bool left, bool dark, double opacity) {
    const QColor cyan = KitColors::cyan(dark);
    const QColor outer = KitColors::at(cyan, dark ? 0.36 : 0.28);
    const QColor inner = KitColors::at(cyan, 0.08);
    QLinearGradient gradient(rim.topLeft(), rim.topRight());
    gradient.setColorAt(0, left ? outer : inner);
    gradient.setColorAt(1, left ? inner : outer);
    painter.setOpacity(opacity);
    painter.fillRect(rim, gradient);
    const QRectF edge = left ? QRectF(rim.right() - 1, rim.top(), 1, rim.height()) : QRectF(rim.left(), rim.top(), 1, rim.height());
    painter.fillRect(edge, KitColors::at(cyan, 0.55));
    painter.setOpacity(1);
}

} // namespace

struct TrackpadGuardDiagram::CornerFade {
    TrackpadGuardLayout::Corner corner;
    SpringFade fade{OrvaneMotion::smooth()};
};

TrackpadGuardDiagram::TrackpadGuardDiagram(std::optional<CornerThumbZone> zone, bool edges,
                                           std::shared_ptr<const Clock> clock, QWidget* parent)
    : QWidget(parent), zone_(zone), edges_(edges), clock_(std::move(clock)), rims_(OrvaneMotion::smooth()) {
    setAccessibleName(QStringLiteral("Trackpad diagram"));
    // Corners of both sides get a spring up front, so fade() only has to change targets. A corner
    // missing from this list would never be painted.
    for (const CornerThumbZone side : {CornerThumbZone::eitherLeft, CornerThumbZone::eitherRight}) {
        for (auto& corner : TrackpadGuardLayout::cornerAlignments(side)) corners_.push_back({std::move(corner)});
    }
    frames_ = new QTimer(this);
    frames_->setInterval(OrvaneMotion::frameMilliseconds);
    QObject::connect(frames_, &QTimer::timeout, this, [this] { step(); });
    // The first state is taken without animation.
    fade(false);
}

void TrackpadGuardDiagram::setZone(std::optional<CornerThumbZone> zone) {
    if (zone == zone_) return;
    zone_ = zone;
    fade(true);
}

void TrackpadGuardDiagram::setEdges(bool edges) {
    if (edges == edges_) return;
    edges_ = edges;
    fade(true);
}

void TrackpadGuardDiagram::fade(bool animated) {
    // step() reads the clock unchecked, so without one the springs must jump and step() must not
    // be called.
    const bool springs = animated && clock_;
    rims_.moveTo(edges_ ? 1 : 0, springs);
    const auto shown = zone_ ? TrackpadGuardLayout::cornerAlignments(*zone_) : std::vector<TrackpadGuardLayout::Corner>{};
    for (CornerFade& corner : corners_) {
        const bool on = std::find(shown.begin(), shown.end(), corner.corner) != shown.end();
        corner.fade.moveTo(on ? 1 : 0, springs);
    }
    setAccessibleDescription(QString::fromStdString(TrackpadGuardLayout::accessibilityValue(zone_, edges_)));
    update();
    if (springs) step();
}

// Reached only from fade() with a clock present, or from the timer that it starts itself. The
// timer stops when no spring is moving, so a diagram at rest costs no frames.
void TrackpadGuardDiagram::step() {
    const double now = clock_->now();
    bool moving = rims_.advance(now);
    // advance() stands first on purpose: with the operands swapped, a moving spring would
    // short-circuit the test and the corners after it would not advance.
    for (CornerFade& corner : corners_) moving = corner.fade.advance(now) || moving;
    update();
    if (moving) frames_->start();
    else frames_->stop();
}

// The pad's shape, blurred, to lay a little below it; kept while the size and the scheme stay.
const QImage& TrackpadGuardDiagram::shadow(const QPainterPath& surface, bool dark) {
    // Room for the blur to spread: 2 * 4 = 8 pixels on each side, so the image is 16 wider and
    // higher than the widget.
    const int margin = static_cast<int>(2 * kShadowBlur);
    const QSize side = size() + QSize(2 * margin, 2 * margin);
    if (shadow_.size() == side && shadowDark_ == dark) return shadow_;
    QImage shape(side, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter draw(&shape);
    draw.setRenderHint(QPainter::Antialiasing);
    draw.translate(margin, margin);
    draw.fillPath(surface, grey(false, dark ? 0.25 : 0.06));
    // The painter has to finish before the image it draws on is read by the blur.
    draw.end();
    shadow_ = ImageBlur::blurred(shape, kShadowBlur);
    shadowDark_ = dark;
    return shadow_;
}

void TrackpadGuardDiagram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = OrvaneAccent::isDark(palette());
    const TrackpadGuardLayout layout =
        TrackpadGuardLayout::make({static_cast<double>(width()), static_cast<double>(height())});
    const QRectF pad = rectOf(layout.pad);
    if (pad.isEmpty()) return;
    const QPainterPath surface = padPath(pad);

    const int margin = static_cast<int>(2 * kShadowBlur);
    // Moving back by the margin of 8 puts the blurred shape exactly under the pad, and the offset
    // of 2 lowers it, so the image starts at (-8, -6).
    painter.drawImage(QPointF(-margin, -margin + kShadowOffset), shadow(surface, dark));

    QLinearGradient fill(pad.topLeft(), pad.bottomLeft());
    fill.setColorAt(0, dark ? grey(true, 0.08) : grey(false, 0.03));
    fill.setColorAt(1, dark ? grey(true, 0.04) : grey(false, 0.06));
    painter.fillPath(surface, fill);

    // The clip cuts the square rims and corner boxes to the pad's rounded shape. The restore()
    // below lifts it again before the border is drawn.
    painter.save();
    painter.setClipPath(surface);
    if (rims_.value() > 0) {
        paintRim(painter, rectOf(layout.leftRim), true, dark, rims_.value());
        paintRim(painter, rectOf(layout.rightRim), false, dark, rims_.value());
    }
    const QColor accent = OrvaneAccent::color(dark);
    QPen dashes(KitColors::at(accent, 0.8), 1);
    dashes.setDashPattern({3, 2});
    dashes.setMiterLimit(10);
    for (const CornerFade& corner : corners_) {
        if (corner.fade.value() <= 0) continue;
        const QRectF box = rectOf(layout.cornerBox(corner.corner));
        // Capped at 1, the highest opacity there is, in case the spring's value lies above it.
        painter.setOpacity(std::min(corner.fade.value(), 1.0));
        painter.fillRect(box, KitColors::at(accent, dark ? 0.48 : 0.36));
        painter.setPen(dashes);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setOpacity(1);
    }
    QFont caption = font();
    caption.setPixelSize(10);
    caption.setWeight(QFont::Medium);
    painter.setFont(caption);
    painter.setPen(KitColors::at(palette().color(QPalette::WindowText), 0.3));
    painter.drawText(pad, Qt::AlignCenter, QStringLiteral("Safe typing & scroll area"));
    painter.restore();

    QLinearGradient border(pad.topLeft(), pad.bottomLeft());
    border.setColorAt(0, dark ? grey(true, 0.24) : grey(false, 0.2));
    border.setColorAt(1, dark ? grey(true, 0.08) : grey(false, 0.1));
    // With the path half a pixel in, the one-pixel stroke lies just inside the pad's edge.
    painter.strokePath(padPath(pad, 0.5), QPen(QBrush(border), 1));
}

} // namespace orvane
