/*
 * Paints a trackpad whose corners and rims fade by one spring each, kept in a map by part name. A
 * change of zone or edges sets the springs' targets in fadeTo; step then advances them by clock
 * time and asks for a repaint, and paintEvent reads each part's presence as its opacity. The timer
 * runs only while a spring is moving.
 */
#include "UI/Settings/Kit/TrackpadGuardDiagram.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitEnvironment.hpp"
#include "UI/Settings/Model/OrvaneMotion.hpp"
#include "UI/Settings/Model/TrackpadGuardGeometry.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <array>

namespace orvane {

namespace {

// The names are shared keys: the corner ones must equal the ids of the geometry's corners, which
// fadeTo compares them with and paintEvent asks boxes for.
const std::array<std::string, 5> kParts{"rims", "tl", "bl", "tr", "br"};

QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, static_cast<float>(alpha)); }
QColor black(double alpha) { return QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha)); }

QRectF rectOf(const TrackpadGuardGeometry::Box& box) { return {box.x, box.y, box.width, box.height}; }

} // namespace

TrackpadGuardDiagram::TrackpadGuardDiagram(std::optional<CornerThumbZone> zone, bool edges, QWidget* parent)
    : QWidget(parent), zone_(zone), edges_(edges) {
    setAccessibleName(QStringLiteral("Trackpad diagram"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (const auto& part : kParts) parts_[part] = OrvaneMotion::smooth();
    frames_ = new QTimer(this);
    frames_->setInterval(OrvaneMotion::frameMilliseconds);
    QObject::connect(frames_, &QTimer::timeout, this, [this] { step(); });
    // The first state is set without a fade, so the diagram appears complete.
    fadeTo(false);
}

void TrackpadGuardDiagram::show(std::optional<CornerThumbZone> zone, bool edges) {
    if (zone == zone_ && edges == edges_) return;
    zone_ = zone;
    edges_ = edges;
    fadeTo(true);
}

// Clamped because a spring's value may pass its target, and an opacity must stay within 0 to 1. An
// unknown part counts as not shown.
double TrackpadGuardDiagram::presence(const std::string& part) const {
    const auto found = parts_.find(part);
    return found == parts_.end() ? 0 : std::clamp(found->second.value, 0.0, 1.0);
}

void TrackpadGuardDiagram::fadeTo(bool animated) {
    // The description tells the new state at once, not the state of the fade.
    setAccessibleDescription(QString::fromStdString(TrackpadGuardGeometry::accessibilityValue(zone_, edges_)));
    // Which corners a zone shades does not depend on the size: any pad tells.
    const auto shaded = TrackpadGuardGeometry::make(100, 100).corners(zone_);
    for (auto& [part, spring] : parts_) {
        const bool shown = part == "rims" ? edges_
                                          : std::any_of(shaded.begin(), shaded.end(),
                                                        [&part = part](const auto& corner) { return corner.id == part; });
        // Only the target changes here, so a part caught in mid-fade turns round from where it
        // stands.
        spring.target = shown ? 1 : 0;
    }
    const KitEnvironment* environment = KitEnvironment::of(*this);
    // The diagram animates its own changes whatever Reduce Motion says; only a missing clock makes it jump.
    if (!animated || !environment || !environment->detent.clock) {
        for (auto& [part, spring] : parts_) spring.snap();
        // Forgetting the last time keeps the next fade from counting the pause before it as
        // elapsed time.
        lastStep_.reset();
        frames_->stop();
        update();
        return;
    }
    step();
}

void TrackpadGuardDiagram::step() {
    const KitEnvironment* environment = KitEnvironment::of(*this);
    if (!environment || !environment->detent.clock) return;
    const double now = environment->detent.clock->now();
    // The first step of a fade has no earlier time and so moves nothing; it finds the springs away
    // from their targets and starts the timer. A change during a fade keeps the last time, so the
    // motion runs on without a gap.
    const double dt = lastStep_ ? now - *lastStep_ : 0;
    lastStep_ = now;
    bool moving = false;
    for (auto& [part, spring] : parts_) {
        spring.step(dt);
        // Snapping a spring that is within the tolerance puts it exactly on its target, so a
        // hidden part reaches 0 and is skipped when painting, and the timer can stop.
        if (spring.isResting(0.002)) spring.snap();
        else moving = true;
    }
    if (moving && !frames_->isActive()) frames_->start();
    if (!moving) {
        frames_->stop();
        lastStep_.reset();
    }
    update();
}

// Paints from the back to the front: shadow, surface, rims, corners, caption, border.
void TrackpadGuardDiagram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = OrvaneAccent::isDark(palette());
    const auto geometry = TrackpadGuardGeometry::make(width(), height());
    const QRectF pad = rectOf(geometry.pad);
    QPainterPath surface;
    surface.addRoundedRect(pad, TrackpadGuardGeometry::cornerRadius, TrackpadGuardGeometry::cornerRadius);

    // The pad's shadow: a few widening layers under it, 2 points down, together about its strength.
    const double shadow = dark ? 0.25 : 0.06;
    // Each layer has a third of the strength, and they add up where they overlap. The widest, with
    // a spread of 3, reaches 3 past the sides, 1 above the pad and 5 below it.
    for (const double spread : {0.0, 1.5, 3.0}) {
        QPainterPath layer;
        layer.addRoundedRect(pad.adjusted(-spread, 2 - spread, spread, 2 + spread),
                             TrackpadGuardGeometry::cornerRadius + spread, TrackpadGuardGeometry::cornerRadius + spread);
        painter.fillPath(layer, black(shadow / 3));
    }
    QLinearGradient fill(pad.topLeft(), pad.bottomLeft());
    fill.setColorAt(0, dark ? white(0.08) : black(0.03));
    fill.setColorAt(1, dark ? white(0.04) : black(0.06));
    // The window colour goes on first to cover the shadow under the pad, which the translucent
    // gradient alone would let through.
    painter.fillPath(surface, palette().color(QPalette::Window));
    painter.fillPath(surface, fill);

    painter.save();
    // The rims and corner boxes are plain rectangles; the clip cuts them to the pad's rounded
    // outline. The restore below lifts it before the border is drawn.
    painter.setClipPath(surface);
    const QColor cyan = KitColors::cyan(dark);
    if (const double rims = presence("rims"); rims > 0) {
        // The painter's opacity multiplies the alpha of each colour: at half presence the 0.55
        // edge line is drawn at about 0.28.
        painter.setOpacity(rims);
        const QRectF left = rectOf(geometry.leftRim);
        const QRectF right = rectOf(geometry.rightRim);
        QLinearGradient leftFill(left.topLeft(), left.topRight());
        leftFill.setColorAt(0, KitColors::at(cyan, dark ? 0.36 : 0.28));
        leftFill.setColorAt(1, KitColors::at(cyan, 0.08));
        painter.fillRect(left, leftFill);
        // A line one unit wide marks the rim's inner edge, where the gradient is at its faintest;
        // the right rim mirrors both.
        painter.fillRect(QRectF(left.right() - 1, left.top(), 1, left.height()), KitColors::at(cyan, 0.55));
        QLinearGradient rightFill(right.topLeft(), right.topRight());
        rightFill.setColorAt(0, KitColors::at(cyan, 0.08));
        rightFill.setColorAt(1, KitColors::at(cyan, dark ? 0.36 : 0.28));
        painter.fillRect(right, rightFill);
        painter.fillRect(QRectF(right.left(), right.top(), 1, right.height()), KitColors::at(cyan, 0.55));
    }
    const QColor accent = OrvaneAccent::color(dark);
    for (const char* id : {"tl", "bl", "tr", "br"}) {
        const double shown = presence(id);
        if (shown <= 0) continue;
        painter.setOpacity(shown);
        const QRectF box = rectOf(geometry.cornerBox(id));
        painter.fillRect(box, KitColors::at(accent, dark ? 0.48 : 0.36));
        QPen dashes(KitColors::at(accent, 0.8), 1);
        // Dash lengths count in pen widths, so at width 1 this is 3 drawn and 2 left open.
        dashes.setDashPattern({3, 2});
        dashes.setMiterLimit(10);
        painter.setPen(dashes);
        painter.setBrush(Qt::NoBrush);
        // Inset by half the pen's width, so the whole dashed line falls inside the box.
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    // The last part drawn leaves its opacity on the painter, and the caption must not fade with
    // it.
    painter.setOpacity(1);
    QFont caption = font();
    caption.setPixelSize(10);
    caption.setWeight(QFont::Medium);
    painter.setFont(caption);
    painter.setPen(KitColors::at(palette().color(QPalette::WindowText), dark ? 0.4 : 0.35));
    painter.drawText(pad, Qt::AlignCenter, QStringLiteral("Safe typing & scroll area"));
    painter.restore();

    QLinearGradient border(pad.topLeft(), pad.bottomLeft());
    border.setColorAt(0, dark ? white(0.24) : black(0.2));
    border.setColorAt(1, dark ? white(0.08) : black(0.1));
    QPainterPath edge;
    // The radius shrinks by the same half unit as the rectangle, which keeps the border parallel
    // to the pad's outline.
    edge.addRoundedRect(pad.adjusted(0.5, 0.5, -0.5, -0.5), TrackpadGuardGeometry::cornerRadius - 0.5,
                        TrackpadGuardGeometry::cornerRadius - 0.5);
    painter.strokePath(edge, QPen(QBrush(border), 1));
}

} // namespace orvane
