/*
 * Turns an EditorCanvasModel and an EditorCanvasMotion into pixels around the painter's origin,
 * and separately makes the small picture that follows a dragged plate. The model says what is
 * there and the motion says how far an animation has come. paint stacks the layers from the back:
 * glass, spotlight, hub, plates, orbs, focus ring. Glass, hub and plates go through kept images
 * that are redrawn when their key or pixel scale changes, while spotlight, orbs and focus are
 * drawn afresh on each call. A key therefore has to name whatever its drawing function reads.
 */
#include "UI/Settings/Editor/Canvas/EditorCanvasPainter.hpp"

#include "UI/Ring/GreyInk.hpp"
#include "UI/Ring/RingHubArc.hpp"
#include "UI/Ring/RingText.hpp"
#include "UI/Ring/RingViewCache.hpp"
#include "UI/Ring/ShapePath.hpp"
#include "UI/Ring/ShapePathQt.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Settings/Model/EditorCanvasGeometry.hpp"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace orvane {

namespace {

using Geometry = EditorCanvasGeometry;
constexpr double kPi = std::numbers::pi;
constexpr double R = Geometry::outerRadius;
constexpr double H = Geometry::hubRadius;
// Room around the annulus for its shadow, in the kept picture of the glass.
constexpr double kGlassReach = R + 24;

// Channels and alpha run from 0 to 1, the range QColor::fromRgbF takes.
QColor ink(const Rgb& c, double alpha) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                            static_cast<float>(alpha));
}
QPointF qpoint(Point p) { return {p.x, p.y}; }
QRectF around(QPointF center, double width, double height) {
    return {center.x() - width / 2, center.y() - height / 2, width, height};
}
// Takes a diameter, so callers double their radii. Where a rim must stay inside an edge they also
// subtract the pen's width: a 1-point pen on a diameter of 2 * R - 1 covers the radii from R - 1
// to R.
QPainterPath disc(QPointF center, double diameter) {
    QPainterPath path;
    path.addEllipse(around(center, diameter, diameter));
    return path;
}
// Screen angles start at 3 o'clock; the canvas's run from 12 o'clock.
double screen(double angle) { return angle - kPi / 2; }

// An arc of `span` radians centred on `angle` at `radius`, stroked with a soft glow under it.
void glowingArc(QPainter& painter, double angle, double span, double radius, const Rgb& color, double alpha,
                double width, double glowAlpha, double glowRadius) {
    // RingHubArc takes half the span and the canvas's own angle, so `angle` is passed on without
    // going through `screen`. The square is centred on the origin, which makes the arc concentric
    // with the hub.
    const QPainterPath arc =
        toQPainterPath(RingHubArc{angle, span / 2}.path({{-radius, -radius}, 2 * radius, 2 * radius}));
    // The glow is one wider, fainter stroke laid down first, not a blur. For the spotlight's rim,
    // width 2 and glow radius 6 give a stroke 8 wide at alpha 0.6 * 0.3 = 0.18, and the crisp
    // 2-point line then covers its middle.
    painter.strokePath(arc, QPen(ink(color, glowAlpha * 0.3), width + glowRadius, Qt::SolidLine, Qt::RoundCap));
    painter.strokePath(arc, QPen(ink(color, alpha), width, Qt::SolidLine, Qt::RoundCap));
}

// The annulus's glass, its rims, the dividers and the hub's well: everything that never moves.
void drawGlassLayer(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    // The annulus's shadow: black at 28 % fading out 14 points beyond the rim, 6 points down.
    QRadialGradient shadow(QPointF(0, 6), R + 14);
    // The first stop's colour also holds for everything nearer the centre, so the shadow is even
    // up to R - 14 and fades over the next 28 points.
    shadow.setColorAt((R - 14) / (R + 14), GreyInk::black(0.28));
    shadow.setColorAt(1, Qt::transparent);
    painter.fillPath(disc({0, 6}, 2 * (R + 14)), shadow);

    // The inner disc lies wholly within the outer one, so under odd-even filling it counts twice
    // and stays open: the glass ends at radius H + 7, where the hub's well begins.
    QPainterPath annulus = disc({}, 2 * R);
    annulus.addPath(disc({}, 2 * (H + 7)));
    annulus.setFillRule(Qt::OddEvenFill);
    // The thin material, then the light falling from the top leading corner.
    painter.fillPath(annulus, GreyInk::black(0.18));
    QLinearGradient light(QPointF(-R, -R), QPointF(R, R));
    light.setColorAt(0, GreyInk::white(0.14));
    light.setColorAt(1, GreyInk::black(0.32));
    painter.fillPath(annulus, light);

    QLinearGradient rim(QPointF(-R, -R), QPointF(R, R));
    rim.setColorAt(0, GreyInk::white(0.45));
    rim.setColorAt(0.5, GreyInk::white(0.12));
    rim.setColorAt(1, GreyInk::black(0.18));
    painter.strokePath(disc({}, 2 * R - 1), QPen(QBrush(rim), 1));
    painter.strokePath(disc({}, 2 * H + 14 - 0.75), QPen(GreyInk::white(0.18), 0.75));

    ShapePath dividers;
    for (int k = 0; k < Geometry::slotCount; ++k) {
        // The dividers stand half a sector off the multiples of 45°: k = 0 gives 22.5°, k = 1
        // gives 67.5°. The step of π/4 fits a ring of eight slots and has to change together with
        // the spotlight's half width of π/8.
        const double angle = kPi / 8 + k * kPi / 4;
        dividers.moveTo(Geometry::at(angle, H + 9));
        dividers.lineTo(Geometry::at(angle, R - 2));
    }
    painter.strokePath(toQPainterPath(dividers), QPen(GreyInk::white(0.14), 0.75, Qt::SolidLine, Qt::FlatCap));

    // The well has the same radius as the hole in the glass, H + 7, so the two meet without
    // overlapping. It is filled last and also darkens the thin inner rim, which lies just within
    // that radius.
    painter.fillPath(disc({}, 2 * H + 14), GreyInk::black(0.45));
}

// Lights one sector, 22.5° to either side of `angle`, which may lie between two slots while the
// spotlight travels. The outline runs along the outer arc, back along the inner one in the
// opposite direction, and closes; with both arcs in one direction the wedge would not be a simple
// band.
void paintSpotlight(QPainter& painter, const EditorCanvasModel& model, double angle) {
    const bool strong = model.strongSpotlight;
    const double inner = H + 8, outer = R - 1, half = kPi / 8;
    ShapePath wedge;
    wedge.addArc({}, outer, screen(angle - half), screen(angle + half), true);
    wedge.addArc({}, inner, screen(angle + half), screen(angle - half), false);
    wedge.close();
    QRadialGradient fill(QPointF(0, 0), R);
    fill.setColorAt(H / R, ink(model.activeAccent, strong ? 0.28 : 0.14));
    fill.setColorAt(1, ink(model.activeAccent, 0.03));
    painter.fillPath(toQPainterPath(wedge), fill);
    // The rim's arc spans π / 4.3, about 42° of the wedge's 45°, which leaves room for the round
    // caps at its ends.
    glowingArc(painter, angle, kPi / 4.3, R - 0.5, model.activeAccent, strong ? 0.92 : 0.45, 2, 0.6, 6);
}

// Draws nothing for a mark that is neither knob nor group. Pen and brush are left changed, so the
// caller has to save and restore the painter around it.
void paintKindMark(QPainter& painter, EditorCanvasModel::KindMark mark, QPointF center, const QColor& color) {
    if (mark == EditorCanvasModel::KindMark::knob) {
        // QPainter counts arcs in sixteenths of a degree, counterclockwise from 3 o'clock. From
        // -54° a sweep of 288° ends at 234°, so the 72° left open are centred on 270°, straight
        // down.
        painter.setPen(QPen(color, 1.2, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Open over a fifth of its circle, the opening facing down.
        painter.drawArc(around(center, 8, 8), -54 * 16, 288 * 16);
    } else if (mark == EditorCanvasModel::KindMark::group) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(center, 1.75, 1.75);
    }
}

// A plate's content around its centre, at its own size.
void paintPlateContent(QPainter& painter, const EditorCanvasModel::Plate& plate, bool editable) {
    painter.save();
    const QColor tint = ink(plate.tint, 1);
    if (plate.empty) {
        QPen dash(plate.accented ? ink(plate.tint, 0.85) : GreyInk::white(0.3), 1.2);
        // Dash lengths are multiples of the pen's width, hence the division: dashes 4 points long
        // with gaps of 3.
        dash.setDashPattern({4 / 1.2, 3 / 1.2});
        painter.setPen(dash);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(around({}, 34 - 1.2, 34 - 1.2));
        painter.setFont(KitSymbol::font(14));
        painter.setPen(plate.accented ? tint : GreyInk::white(0.65));
        painter.drawText(around({}, 34, 34), Qt::AlignCenter, KitSymbol::text(editable ? "plus" : "circle.dotted"));
        // This early way out needs its own restore to balance the save at the top.
        painter.restore();
        return;
    }
    // Symbol 22 high, title 12, mark 8, three apart, centred in the plate.
    const double top = -(22 + 3 + 12 + 3 + 8) / 2.0;
    // The rows add up to 48, so `top` is -24: the symbol fills -24 to -2, the title's middle is at
    // 7 and the mark's at 20. A changed row height has to be changed in the sum and in the offsets
    // below alike.
    const QRectF symbolBox(-36, top, 72, 22);
    painter.setFont(KitSymbol::font(20));
    const QString symbol = KitSymbol::text(plate.symbol);
    // The symbol is drawn twice, first one point lower in a dark or weaker tint, so that an edge
    // of it shows beneath the real one.
    painter.setPen(plate.accented ? ink(plate.tint, 0.65) : GreyInk::black(0.55));
    painter.drawText(symbolBox.translated(0, 1), Qt::AlignCenter, symbol);
    painter.setPen(plate.accented ? tint : GreyInk::white(plate.hovered ? 1 : 0.9));
    painter.drawText(symbolBox, Qt::AlignCenter, symbol);
    painter.setPen(GreyInk::white(plate.selected ? 1 : 0.78));
    RingText::drawLine(painter, QString::fromStdString(plate.title), RingText::font(9.5, plate.selected, false),
                       QPointF(0, top + 22 + 3 + 6), 70, 0.75);
    const double markAlpha = plate.mark == EditorCanvasModel::KindMark::knob ? 0.6 : 0.65;
    paintKindMark(painter, plate.mark, QPointF(0, top + 22 + 3 + 12 + 3 + 4),
                  plate.selected ? tint : GreyInk::white(markAlpha));
    painter.restore();
}

// Reads nothing of the model but its hub, and that together with `accent` is what hubKey names.
// Drawing another part of the model here would leave an outdated picture in use until the key
// names that part too.
void paintHub(QPainter& painter, const EditorCanvasModel& model, const Rgb& accent) {
    const auto& hub = model.hub;
    const QPainterPath circle = disc({}, Geometry::hubDiameter);
    // The halo reaches 8 points beyond the hub when selected and 4 otherwise. It has to stay
    // within the 10 points of margin that `paint` gives the hub's picture, or it is cut off.
    painter.fillPath(disc({0, 0}, Geometry::hubDiameter + (hub.selected ? 16 : 8)),
                     hub.selected ? ink(accent, 0.12) : GreyInk::black(0.12));
    QLinearGradient fill(QPointF(0, -H), QPointF(0, H));
    fill.setColorAt(0, GreyInk::black(0.55));
    fill.setColorAt(1, GreyInk::black(0.72));
    painter.fillPath(circle, fill);
    if (hub.selected) {
        painter.strokePath(disc({}, Geometry::hubDiameter - 2), QPen(ink(accent, 1), 2));
    } else {
        painter.strokePath(disc({}, Geometry::hubDiameter - 0.75), QPen(GreyInk::white(0.18), 0.75));
    }
    const QFont title = RingText::font(12.5, true, false);
    const QFont caption = RingText::font(7.5, true, true);
    const double width = Geometry::hubDiameter - 16;
    // The pin needs a row of its own, from -23 to -11, so title and caption move down from -6 and
    // 9 to 0 and 14.
    if (hub.pinned) {
        painter.setFont(KitSymbol::font(10));
        painter.setPen(ink(accent, 1));
        painter.drawText(around({0, -17}, 20, 12), Qt::AlignCenter, KitSymbol::text("pin.fill"));
        painter.setPen(GreyInk::white(1));
        RingText::drawLine(painter, QString::fromStdString(hub.title), title, {0, 0}, width, 1);
        painter.setPen(GreyInk::white(0.65));
        RingText::drawLine(painter, QString::fromStdString(hub.caption), caption, {0, 14}, width, 1);
    } else {
        painter.setPen(GreyInk::white(1));
        RingText::drawLine(painter, QString::fromStdString(hub.title), title, {0, -6}, width, 1);
        painter.setPen(GreyInk::white(0.65));
        RingText::drawLine(painter, QString::fromStdString(hub.caption), caption, {0, 9}, width, 1);
    }
}

void paintOrb(QPainter& painter, const EditorCanvasModel::Orb& orb, const Rgb& accent,
              EditorCanvasMotion::OrbLook look) {
    // Returns before the save, so there is nothing to restore.
    if (look.opacity <= 0) return;
    painter.save();
    // Moving to the orb's centre before scaling makes it grow about its own middle; the other way
    // round its position would be scaled too. The opacity is multiplied so that one already set on
    // the painter still counts.
    painter.translate(qpoint(orb.center));
    painter.scale(look.scale, look.scale);
    painter.setOpacity(painter.opacity() * look.opacity);
    const double d = Geometry::orbDiameter;
    painter.fillPath(disc({0, 2}, d + 4), orb.selected ? ink(accent, 0.2) : GreyInk::black(0.18));
    painter.fillPath(disc({}, d), GreyInk::black(orb.selected ? 0.38 : 0.5));
    if (orb.selected) {
        painter.strokePath(disc({}, d - 1.8), QPen(ink(accent, 1), 1.8));
    } else {
        painter.strokePath(disc({}, d - 0.75), QPen(GreyInk::white(0.28), 0.75));
    }
    painter.setFont(KitSymbol::font(15));
    painter.setPen(orb.selected ? ink(accent, 1) : GreyInk::white(1));
    painter.drawText(around({}, d, d), Qt::AlignCenter, KitSymbol::text(orb.symbol));
    painter.restore();
}

// Items are numbered plates first, then the hub, then orbs, so item 9 is orb 0. An index beyond
// the model draws nothing, which covers a focus left on an orb that has gone. A negative item
// turns into a huge unsigned index and is dropped by the same test.
void paintFocus(QPainter& painter, const EditorCanvasModel& model, int item) {
    QRectF box;
    if (item < EditorCanvasPainter::hubItem) {
        if (static_cast<std::size_t>(item) >= model.plates.size()) return;
        box = around(qpoint(model.plates[static_cast<std::size_t>(item)].center), 66, 66);
    } else if (item == EditorCanvasPainter::hubItem) {
        box = around({}, Geometry::hubDiameter + 8, Geometry::hubDiameter + 8);
    } else {
        const auto orb = static_cast<std::size_t>(item - EditorCanvasPainter::firstOrbItem);
        if (orb >= model.orbs.size()) return;
        box = around(qpoint(model.orbs[orb].center), Geometry::orbDiameter + 8, Geometry::orbDiameter + 8);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(GreyInk::white(0.85), 2));
    painter.drawEllipse(box);
}


} // namespace

QPixmap EditorCanvasPainter::dragChip(const RingSlice& slice, double pixelRatio, bool seeThrough) {
    const bool empty = slice.kind.isEmpty();
    const QString symbol = KitSymbol::text(empty ? "circle.dotted" : slice.symbol);
    const QString title = empty ? QString() : QString::fromStdString(slice.title);
    const QFont titleFont = RingText::font(12, true, false);
    const double textWidth = title.isEmpty() ? 0 : QFontMetricsF(titleFont).horizontalAdvance(title) + 6;
    // `textWidth` already holds the 6-point gap before the title. A title 50 wide gives 56 and a
    // chip of 94 by 30 points, or 188 by 60 pixels at a ratio of 2; an empty slice gives 38 by 30
    // points.
    const QSizeF size(10 + 18 + textWidth + 10, 6 + 18 + 6);
    QImage image((size * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read and the image is moved into
        // the pixmap.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(pixelRatio, pixelRatio);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(QPointF(), size), size.height() / 2, size.height() / 2);
        // Without a compositor nothing shows through: the glass as it looks over the dark stage.
        painter.fillPath(capsule, seeThrough ? GreyInk::black(0.6) : QColor(16, 38, 44));
        painter.strokePath(capsule, QPen(GreyInk::white(0.25), 0.5));
        painter.setPen(Qt::white);
        painter.setFont(KitSymbol::font(16));
        painter.drawText(QRectF(10, 6, 18, 18), Qt::AlignCenter, symbol);
        if (!title.isEmpty()) {
            painter.setFont(titleFont);
            painter.drawText(QRectF(10 + 18 + 6, 6, textWidth, 18), Qt::AlignVCenter | Qt::AlignLeft, title);
        }
    }
    if (!seeThrough) {
        // The drag's window is then cut to every pixel the picture touches and shows the window colour under the
        // partly covered ones: each pixel is wholly in or out.
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(line[x]);
                // Colours are stored multiplied by alpha, so they are divided back before the
                // pixel becomes opaque: red 100 at alpha 200 turns into 127. Without that, edge
                // pixels would come out too dark. The test for 128 also keeps alpha 0 away from
                // the division.
                line[x] = alpha < 128 ? 0 : qPremultiply(qRgba(qRed(line[x]) * 255 / alpha,
                                                                qGreen(line[x]) * 255 / alpha,
                                                                qBlue(line[x]) * 255 / alpha, 255));
            }
        }
    }
    QPixmap chip = QPixmap::fromImage(std::move(image));
    // Makes the pixmap count in points again, so 188 by 60 pixels at a ratio of 2 show as 94 by
    // 30.
    chip.setDevicePixelRatio(pixelRatio);
    return chip;
}

// Rounds to the nearest 0.02: 1.037 * 50 = 51.85 becomes 52, which gives 1.04.
double EditorCanvasPainter::drawnScale(double scale) { return std::round(scale * 50) / 50; }

// Names whatever paintPlateContent reads; a new input there has to be added here, or plates keep
// their old look. The centre is left out on purpose, so equal plates in different slots share one
// picture. The scale goes in as thousandths, 1.04 as 1040, and is not stepped here: callers pass
// it through drawnScale first.
std::string EditorCanvasPainter::plateKey(const EditorCanvasModel::Plate& plate, bool editable, double scale) {
    return "plate|" + plate.symbol + "|" + plate.title + "|" + std::to_string(plate.empty) + std::to_string(editable) +
           std::to_string(plate.selected) + std::to_string(plate.accented) + std::to_string(plate.hovered) +
           std::to_string(static_cast<int>(plate.mark)) + "|" + std::to_string(plate.tint.red) + "," +
           std::to_string(plate.tint.green) + "," + std::to_string(plate.tint.blue) + "|" +
           std::to_string(std::lround(scale * 1000));
}

std::string EditorCanvasPainter::hubKey(const EditorCanvasModel::Hub& hub, const Rgb& accent) {
    return "hub|" + hub.title + "|" + hub.caption + "|" + std::to_string(hub.pinned) + std::to_string(hub.selected) +
           "|" + std::to_string(accent.red) + "," + std::to_string(accent.green) + "," + std::to_string(accent.blue);
}

// The reference points into the map and lasts until a later call clears it, so draw the picture
// before asking for the next one.
const QImage& EditorCanvasPainter::picture(const std::string& key, const QRectF& area, double pixelScale,
                                           const std::function<void(QPainter&)>& draw) {
    // The area is not part of the key. It has to follow from the key, as the plate's does from its
    // scale, or a picture of the wrong size comes back.
    const std::string scaled = key + "@" + std::to_string(pixelScale);
    if (auto found = pictures_.find(scaled); found != pictures_.end()) return found->second;
    // Hover, drags and motion make new pictures all the time; the ones in use now are soon drawn again.
    if (pictures_.size() > 96) pictures_.clear();
    const QRectF pixels = RingViewCache::pixelAligned(area, pixelScale);
    QImage image((pixels.size() * pixelScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    // Scaling comes first so that the shift is counted in points; the area's top left then lands
    // on the image's first pixel.
    canvas.scale(pixelScale, pixelScale);
    canvas.translate(-pixels.topLeft());
    draw(canvas);
    return pictures_.emplace(scaled, std::move(image)).first->second;
}

void EditorCanvasPainter::paintGlass(QPainter& painter, double pixelScale) {
    // The shadow reaches lowest, 6 + R + 14 = R + 20 points below the centre, and so fits into the
    // R + 24 of kGlassReach.
    const QRectF area = RingViewCache::pixelAligned(around({}, 2 * kGlassReach, 2 * kGlassReach), pixelScale);
    // One glass image is kept, for the last pixel scale used; another scale replaces it.
    if (glass_.isNull() || glassScale_ != pixelScale) {
        glass_ = QImage((area.size() * pixelScale).toSize(), QImage::Format_ARGB32_Premultiplied);
        glass_.fill(Qt::transparent);
        QPainter canvas(&glass_);
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.scale(pixelScale, pixelScale);
        canvas.translate(-area.topLeft());
        drawGlassLayer(canvas);
        glassScale_ = pixelScale;
    }
    RingViewCache::drawPicture(painter, glass_, area.topLeft(), pixelScale);
}

void EditorCanvasPainter::paint(QPainter& painter, const EditorCanvasModel& model, const EditorCanvasMotion& motion,
                                const Rgb& accent, double pixelScale, std::optional<int> focusedItem, bool withGlass) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (withGlass) paintGlass(painter, pixelScale);
    // The active slot decides whether there is a spotlight, and the motion decides where it
    // stands, so it can be on its way between slots.
    if (model.activeSlot) paintSpotlight(painter, model, motion.spotlightAngle());
    const QRectF hubArea = around({}, Geometry::hubDiameter + 20, Geometry::hubDiameter + 20);
    const QImage& hub = picture(hubKey(model.hub, accent), hubArea, pixelScale,
                                [&](QPainter& canvas) { paintHub(canvas, model, accent); });
    RingViewCache::drawPicture(painter, hub, RingViewCache::pixelAligned(hubArea, pixelScale).topLeft(), pixelScale);
    if (model.activeSlot) {
        // Comes after the hub because a selected hub's halo reaches out to H + 8 and would
        // otherwise tint this arc at H + 4.5.
        glowingArc(painter, motion.spotlightAngle(), kPi / 7.5, H + 4.5, model.activeAccent, 0.85, 2.2, 0.65, 5);
    }
    for (std::size_t k = 0; k < model.plates.size(); ++k) {
        const auto& plate = model.plates[k];
        // Drawn at its scale, in steps so a growing plate reuses the few pictures of its way.
        const double scale = drawnScale(motion.plateScale(static_cast<int>(k)));
        const QRectF area = around({}, 80 * scale, 72 * scale);
        const QImage& image = picture(plateKey(plate, model.editable, scale), area, pixelScale, [&](QPainter& canvas) {
            canvas.scale(scale, scale);
            paintPlateContent(canvas, plate, model.editable);
        });
        // Position enters here, not in the picture: the area is moved to the plate's centre and
        // its corner set on a whole pixel, which keeps the copy sharp.
        const QPointF topLeft = RingViewCache::pixelAligned(area.translated(qpoint(plate.center)), pixelScale).topLeft();
        RingViewCache::drawPicture(painter, image, topLeft, pixelScale);
    }
    const bool reduced = motion.reducesMotion();
    // Leaving orbs go first, so those of the fan now opening lie over them.
    for (const auto& orb : motion.leavingOrbs())
        paintOrb(painter, orb, accent, EditorCanvasMotion::orbLook(motion.leavingShown(), orb.selected, reduced));
    for (const auto& orb : model.orbs)
        paintOrb(painter, orb, accent, EditorCanvasMotion::orbLook(motion.fanShown(), orb.selected, reduced));
    if (focusedItem) paintFocus(painter, model, *focusedItem);
    painter.restore();
}

} // namespace orvane
