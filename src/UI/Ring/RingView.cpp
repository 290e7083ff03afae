#include "UI/Ring/RingView.hpp"

#include "UI/Ring/PixelImageQt.hpp"
#include "UI/Ring/GreyInk.hpp"
#include "UI/Ring/RingDropletShape.hpp"
#include "UI/Ring/RingGlassPainter.hpp"
#include "UI/Ring/RingHubArc.hpp"
#include "UI/Ring/RingRimDividers.hpp"
#include "UI/Ring/RingRimHighlight.hpp"
#include "UI/Ring/RingRimShape.hpp"
#include "UI/Ring/RingShapeGeometry.hpp"
#include "UI/Ring/RingText.hpp"
#include "UI/Ring/RingViewCache.hpp"
#include "UI/Symbols/SymbolGlyphs.hpp"
#include "UI/Ring/ShapePathQt.hpp"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>
#include <numbers>

namespace orvane {

namespace {

constexpr double kCanvas = RingResolverConfiguration::canvasDiameter;
constexpr double kRimFrame = 440;
constexpr double kHole = 68;
constexpr double kHubWell = 136;
constexpr double kHubGlass = RingView::artworkDiameter;
constexpr double kPlate = 76;
constexpr double kDropletFrame = 96;
constexpr double kGlow = 92;
constexpr double kMarker = 6;
constexpr double kInnerArcSpan = 0.3490658504;
constexpr double kOuterArcSpan = 0.4537856055;

QColor color(const Rgb& c, double alpha = 1) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                            static_cast<float>(alpha));
}
QPointF at(Point p) { return {p.x, p.y}; }
Rect square(Point center, double side) { return {{center.x - side / 2, center.y - side / 2}, side, side}; }
QRectF qsquare(Point center, double side) { return {center.x - side / 2, center.y - side / 2, side, side}; }
QPainterPath circle(Point center, double diameter) {
    QPainterPath path;
    path.addEllipse(qsquare(center, diameter));
    return path;
}

// A shadow under a glass surface: the shape, offset and darkened. A blur (or path unions for a soft edge) costs
// far more than the frame budget allows on the 180-point rim.
void shadow(QPainter& painter, const QPainterPath& shape, double alpha, QPointF offset) {
    painter.save();
    painter.translate(offset);
    painter.fillPath(shape, GreyInk::black(alpha / 2));
    painter.restore();
}

// Where the frost lies in the Ring's own coordinates: the whole canvas on screen, however far the Ring has grown or
// lifted, so the backdrop stays in place behind glass that moves.
QRectF frostRect(const RingViewModel& vm) {
    const double scale = vm.scale > 0 ? vm.scale : 1;
    return {-kCanvas / 2 / scale, (-kCanvas / 2 - vm.lift) / scale, kCanvas / scale, kCanvas / scale};
}

// The droplets' glass, behind everything else. They come and go with a fan, so they are drawn every frame.
void paintDroplets(QPainter& painter, const RingViewModel& vm, const RingView::Glass& glass) {
    const QRectF frostArea = frostRect(vm);
    const RingGlassLook smoked = RingGlassLook::surface(false, true, glass.environment);
    for (const auto& plate : vm.droplets) {
        if (plate.opacity <= 0) continue;
        painter.save();
        painter.setOpacity(painter.opacity() * plate.opacity);
        const QPainterPath shape = toQPainterPath(RingDropletShape{*plate.droplet}.path(square(plate.center, kDropletFrame)));
        shadow(painter, shape, 0.2, {0, 3});
        RingGlassPainter::paint(painter, shape, smoked, glass.frost, frostArea);
        painter.restore();
    }
}

// The well, the annulus with its dividers or the plates, the hub's disc and the rim's edge: what the glass cache
// keeps.
void paintGlassBody(QPainter& painter, const RingViewModel& vm, const RingView::Glass& glass,
                    RingGlassPainter::Frost laid = RingGlassPainter::Frost::picture) {
    const auto& env = glass.environment;
    const QRectF frostArea = frostRect(vm);
    const auto paintSurface = [&](const QPainterPath& shape, const RingGlassLook& look) {
        RingGlassPainter::paint(painter, shape, look, glass.frost, frostArea, laid);
    };
    const Point lean{vm.lean.width, vm.lean.height};
    const RingGlassLook smoked = RingGlassLook::surface(false, true, env);
    paintSurface(circle(lean, kHubWell), RingGlassLook::hubWell(env));
    std::optional<QPainterPath> annulus;
    if (vm.style == RingStyle::segmentedGlass) {
        const std::vector<double> rim(vm.rim.begin(), vm.rim.end());
        annulus = toQPainterPath(RingRimShape{rim, kHole}.path(square(lean, kRimFrame)));
        shadow(painter, *annulus, 0.18, {0, 5});
        paintSurface(*annulus, RingGlassLook::surface(true, false, env));
    } else {
        for (const auto& plate : vm.plates) {
            if (plate.opacity <= 0) continue;
            painter.save();
            painter.setOpacity(painter.opacity() * plate.opacity);
            const QPainterPath shape = circle(plate.center, kPlate * plate.scale);
            shadow(painter, shape, 0.18, {0, 3});
            paintSurface(shape, smoked);
            painter.restore();
        }
    }
    const Point hubCenter{vm.hub.offset.width, vm.hub.offset.height};
    const QPainterPath hub = circle(hubCenter, kHubGlass);
    shadow(painter, hub, 0.16, {0, 2});
    paintSurface(hub, RingGlassLook::surface(false, false, env));
    if (annulus) {
        // The dividers between the slots, drawn with the glass they divide.
        const std::vector<double> rim(vm.rim.begin(), vm.rim.end());
        painter.strokePath(toQPainterPath(RingRimDividers{rim}.path(square(lean, kRimFrame))),
                           QPen(GreyInk::white(0.2), 0.5));
        QLinearGradient light(at(lean) - QPointF(kRimFrame / 2, kRimFrame / 2), at(lean) + QPointF(kRimFrame / 2, kRimFrame / 2));
        light.setColorAt(0, GreyInk::white(0.55));
        light.setColorAt(0.5, GreyInk::white(0.12));
        light.setColorAt(1, GreyInk::black(0.1));
        painter.strokePath(*annulus, QPen(QBrush(light), 1 / glass.displayScale));
    }
}

// The points the glass body may cover: its shapes, their shadows below them and a margin for the edges.
QRectF glassArea(const RingViewModel& vm) {
    const Point lean{vm.lean.width, vm.lean.height};
    QRectF area = qsquare(lean, kHubWell);
    const auto addShadowed = [&](const QRectF& shape, double drop) { area |= shape | shape.translated(0, drop); };
    if (vm.style == RingStyle::segmentedGlass) {
        const double reach = ring_shape::baseRadius + std::max(0.0, *std::max_element(vm.rim.begin(), vm.rim.end()));
        addShadowed(qsquare(lean, 2 * reach), 5);
    } else {
        for (const auto& plate : vm.plates)
            if (plate.opacity > 0) addShadowed(qsquare(plate.center, kPlate * plate.scale), 3);
    }
    addShadowed(qsquare({vm.hub.offset.width, vm.hub.offset.height}, kHubGlass), 2);
    return area.adjusted(-2, -2, 2, 2);
}

// The rim's even swell, when that is all that sets it apart from the plain circle (as while the Ring opens, the
// last Ring's wobble dying away under a quarter of a point).
std::optional<double> evenSwell(const RingRim::Samples& rim) {
    constexpr double kUnevenness = 0.25;
    const auto [low, high] = std::minmax_element(rim.begin(), rim.end());
    if (*high - *low > kUnevenness) return std::nullopt;
    return (*low + *high) / 2;
}

// What the glass cache knows the glass by, and the rim's even swell (0 for a rim that is not even). Only the annulus
// has a rim. An evenly swollen rim is kept as the plain circle: a picture drawn at a nearby swell is scaled to this
// one around the Ring's centre.
RingViewCache::GlassKey glassKey(const RingViewModel& vm, const RingView::Glass& glass, double& swell) {
    RingViewCache::GlassKey key{vm.style, {}, vm.lean, vm.hub.offset, vm.plates, glass.environment,
                                glass.displayScale, 0, {}, {}};
    swell = 0;
    if (vm.style == RingStyle::segmentedGlass) {
        if (const auto even = evenSwell(vm.rim)) {
            swell = *even;
        } else {
            key.rim = vm.rim;
        }
    }
    return key;
}

// Makes `key` the key of frosted glass drawn with `painter` as it stands, or says such glass cannot be kept. The frost
// stays in place on the device behind glass that moves, grows or swells: a picture of frosted glass serves only
// copied pixel for pixel onto the device where it was made, for the same frost, rim and place.
bool keyFrostedGlass(RingViewCache::GlassKey& key, double& swell, const QPainter& painter, const RingViewModel& vm,
                     const RingView::Glass& glass) {
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || std::abs(device.m11() - glass.displayScale) > 1e-6 ||
        std::abs(device.m22() - glass.displayScale) > 1e-6)
        return false;
    const QPointF origin = device.map(QPointF(0, 0));
    key.frost = glass.frost->cacheKey();
    key.frostArea = frostRect(vm);
    key.pixelPhase = {origin.x() - std::floor(origin.x()), origin.y() - std::floor(origin.y())};
    key.rim = vm.rim;
    swell = 0;
    return true;
}

// Draws a kept glass picture drawn at its own swell as the glass at `swell`: scaled around the Ring's centre when the
// swells differ.
void drawGlassPicture(QPainter& painter, const RingViewCache::Picture& picture, double swell, const RingViewModel& vm,
                      const RingView::Glass& glass) {
    if (picture.swell == swell) {
        RingViewCache::drawPicture(painter, picture.image, picture.area.topLeft(), glass.displayScale);
        return;
    }
    const double grow = (ring_shape::baseRadius + swell) / (ring_shape::baseRadius + picture.swell);
    const QPointF centre(vm.lean.width, vm.lean.height);
    painter.save();
    painter.translate(centre);
    painter.scale(grow, grow);
    painter.translate(-centre);
    RingViewCache::drawPicture(painter, picture.image, picture.area.topLeft(), glass.displayScale);
    painter.restore();
}

// The frosted glass of a plain Ring that cannot be copied pixel for pixel (it grows, lifts or swells while the Ring
// opens): the frost filled into the rim's disc where it lies on the device, the rest of the glass drawn over it from a
// picture kept with the frost left out, scaled like glass without frost. The plain rim's disc covers every frosted
// surface, and each surface's frost hides what lies below it, so the holes the picture keeps for the frost show it as
// the glass drawn at once would. Says whether it drew the glass.
bool paintFrostBeneath(QPainter& painter, const RingViewModel& vm, const RingView::Glass& glass) {
    if (vm.style != RingStyle::segmentedGlass) return false;
    double swell = 0;
    RingViewCache::GlassKey key = glassKey(vm, glass, swell);
    if (!key.isPlainRim()) return false;
    key.frostLeftOut = true;
    const RingViewCache::Picture* picture = glass.cache->glass(key, swell, glassArea(vm), [&](QPainter& canvas) {
        paintGlassBody(canvas, vm, glass, RingGlassPainter::Frost::leftOut);
    });
    if (!picture) return false;
    RingGlassPainter::fillFrost(painter, circle({vm.lean.width, vm.lean.height}, 2 * (ring_shape::baseRadius + swell)),
                                *glass.frost, frostRect(vm));
    drawGlassPicture(painter, *picture, swell, vm, glass);
    return true;
}

void paintGlass(QPainter& painter, const RingViewModel& vm, const RingView::Glass& glass) {
    paintDroplets(painter, vm, glass);
    if (!glass.cache) {
        paintGlassBody(painter, vm, glass);
        return;
    }
    double swell = 0;
    RingViewCache::GlassKey key = glassKey(vm, glass, swell);
    if (glass.frost && !keyFrostedGlass(key, swell, painter, vm, glass)) {
        if (!paintFrostBeneath(painter, vm, glass)) paintGlassBody(painter, vm, glass);
        return;
    }
    const RingViewCache::Picture* picture = glass.cache->glass(
        key, swell, glassArea(vm), [&](QPainter& canvas) { paintGlassBody(canvas, vm, glass); });
    if (picture) {
        drawGlassPicture(painter, *picture, swell, vm, glass);
    } else if (!glass.frost || !paintFrostBeneath(painter, vm, glass)) {
        // Frosted glass full size but not kept in place (its rim still swells, or the Ring has just come to rest) is
        // drawn over its frost as while the Ring grows, when its rim is the plain one.
        paintGlassBody(painter, vm, glass);
    }
}

// The glow under the pointer, `opacity` strong.
void paintGlow(QPainter& painter, Point center, const Rgb& palette, double opacity) {
    QRadialGradient glow(at(center), kGlow / 2);
    glow.setColorAt(0, color(palette, 0.07 * opacity));
    glow.setColorAt(0.5, GreyInk::white(0.03 * opacity));
    glow.setColorAt(1, Qt::transparent);
    painter.fillPath(circle(center, kGlow), glow);
}

// The light on the rim: the glow under the pointer and the highlight where it aims.
void paintRimLights(QPainter& painter, const RingViewModel& vm, const RingView::Glass& glass) {
    const Point lean{vm.lean.width, vm.lean.height};
    const Rect frame = square(lean, kRimFrame);
    const std::vector<double> rim(vm.rim.begin(), vm.rim.end());
    if (vm.glowOpacity > 0 && glass.cache) {
        // A soft gradient costs far more to fill than to copy: kept at full strength, faded as it is drawn.
        const QRectF area = qsquare({0, 0}, kGlow);
        const QImage* picture = glass.cache->glow({vm.palette, glass.displayScale}, area, [&](QPainter& canvas) {
            paintGlow(canvas, {0, 0}, vm.palette, 1);
        });
        painter.save();
        painter.setOpacity(painter.opacity() * vm.glowOpacity);
        RingViewCache::drawPicture(painter, *picture, area.topLeft() + at(vm.glowCenter), glass.displayScale);
        painter.restore();
    } else if (vm.glowOpacity > 0) {
        paintGlow(painter, vm.glowCenter, vm.palette, vm.glowOpacity);
    }
    if (vm.style == RingStyle::segmentedGlass && vm.glowOpacity > 0) {
        QPen pen(GreyInk::white(0.5 * vm.glowOpacity), 1.25, Qt::SolidLine, Qt::RoundCap);
        painter.strokePath(toQPainterPath(RingRimHighlight{rim, vm.aimAngle}.path(frame)), pen);
    }
}

// A slice's content from top to bottom: glyph, kind mark (9 high, slots only), label (12 high).
struct SliceStack {
    explicit SliceStack(const RingViewModel::Slice& slice) : spacing(slice.spacing) {
        using Kind = RingViewModel::Glyph::Kind;
        glyph = slice.glyph.kind == Kind::space || slice.glyph.kind == Kind::appIcon ? slice.glyph.size
                                                                                     : slice.glyph.size * 1.2;
        mark = slice.kindMark != RingViewModel::KindMark::none || slice.height > 36 ? 9 : 0;
        label = slice.label ? 12 : 0;
        gaps = (mark > 0 ? 1 : 0) + (slice.label ? 1 : 0);
    }
    double height() const { return glyph + mark + label + gaps * spacing; }

    double spacing;
    double glyph = 0, mark = 0, label = 0;
    int gaps = 0;
};

// A slice's halo, glyph, mark and label around its centre, at its own size.
void paintSliceContent(QPainter& painter, const RingViewModel::Slice& slice) {
    QRadialGradient halo(QPointF(0, 0), 28);
    halo.setColorAt(12.0 / 28, GreyInk::black(0.24));
    halo.setColorAt(1, Qt::transparent);
    painter.fillPath(circle({0, 0}, 56), halo);

    using Kind = RingViewModel::Glyph::Kind;
    const SliceStack stack(slice);
    const double glyphHeight = stack.glyph;
    const bool marked = stack.mark > 0;
    const double markHeight = stack.mark;
    double y = -stack.height() / 2;

    const QPointF glyphCenter(0, y + glyphHeight / 2);
    const QColor ink = color(slice.glyphColor, slice.glyphOpacity);
    if (slice.glyph.kind == Kind::appIcon && slice.glyph.image) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(qsquare({glyphCenter.x(), glyphCenter.y()}, slice.glyph.size), toQImage(*slice.glyph.image));
    } else if (slice.glyph.kind != Kind::space) {
        QFont font;
        QString text;
        if (slice.glyph.kind == Kind::badge) {
            font = RingText::font(slice.glyph.size, true, false);
            text = QString::fromStdString(slice.glyph.text);
        } else {
            font = QFont(QString::fromUtf8(SymbolGlyphs::fontFamily.data(), static_cast<int>(SymbolGlyphs::fontFamily.size())));
            font.setPixelSize(static_cast<int>(slice.glyph.size));
            const std::string_view ligature = SymbolGlyphs::glyph(slice.glyph.text);
            text = QString::fromUtf8(ligature.data(), static_cast<int>(ligature.size()));
        }
        const QRectF box(-40, glyphCenter.y() - glyphHeight / 2, 80, glyphHeight);
        painter.setFont(font);
        // The glow (lit) or the drop shadow under the glyph, the one fading into the other.
        const double lit = slice.litAmount;
        if (lit < 1) {
            painter.setPen(GreyInk::black(0.45 * (1 - lit)));
            painter.drawText(box.translated(0, 1), Qt::AlignCenter, text);
        }
        if (lit > 0) {
            painter.setPen(color(slice.glyphColor, 0.35 * lit));
            painter.drawText(box.translated(0, 1), Qt::AlignCenter, text);
        }
        painter.setPen(ink);
        painter.drawText(box, Qt::AlignCenter, text);
    }
    y += glyphHeight + slice.spacing;

    if (marked) {
        const QPointF markCenter(0, y + 4.5);
        if (slice.kindMark == RingViewModel::KindMark::knob) {
            // A ring open at the bottom.
            QPen pen(GreyInk::white(0.6), 1, Qt::SolidLine, Qt::RoundCap);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawArc(QRectF(markCenter.x() - 4.5, markCenter.y() - 4.5, 9, 9), -54 * 16, 288 * 16);
        } else if (slice.kindMark == RingViewModel::KindMark::group) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(GreyInk::white(0.6));
            painter.drawEllipse(markCenter, 1.5, 1.5);
        }
        y += markHeight + slice.spacing;
    }
    if (slice.label) {
        painter.setPen(GreyInk::white(0.85));
        RingText::drawLine(painter, QString::fromStdString(*slice.label), RingText::font(9, true, false),
                           QPointF(0, y + 6), slice.labelWidth, 0.7);
    }
}

// The points around a slice's centre that its content may cover.
QRectF sliceArea(const RingViewModel::Slice& slice) {
    const double halfWidth = std::max({28.0, slice.labelWidth / 2, 40.0}) + 2;
    const double halfHeight = std::max(28.0, SliceStack(slice).height() / 2) + 4; // the glyph's shadow is below it
    return {-halfWidth, -halfHeight, 2 * halfWidth, 2 * halfHeight};
}

void paintSlice(QPainter& painter, const RingViewModel::Slice& slice, const RingView::Glass& glass) {
    if (slice.opacity <= 0) return;
    painter.save();
    painter.translate(at(slice.center));
    painter.scale(slice.scale, slice.scale);
    painter.setOpacity(painter.opacity() * slice.opacity);
    if (glass.cache) {
        RingViewModel::Slice shape = slice;
        shape.center = {};
        shape.opacity = 1;
        const double pixelScale = glass.displayScale * slice.scale;
        const QRectF area = sliceArea(slice);
        const QImage* picture = glass.cache->slice(slice.id, {std::move(shape), pixelScale}, area,
                                                   [&](QPainter& canvas) { paintSliceContent(canvas, slice); });
        RingViewCache::drawPicture(painter, *picture, area.topLeft(), pixelScale);
    } else {
        paintSliceContent(painter, slice);
    }
    painter.restore();
}

// The hub's text stack, centred, 2 apart: the height of each line's box and of the whole stack.
struct HubStack {
    explicit HubStack(const RingViewModel::Hub& hub) {
        total = hub.icon ? 26 : 0;
        for (const auto& line : hub.lines) {
            const QFont font = RingText::font(line.size, line.semibold, line.monospaced);
            const double h = QFontMetricsF(font).height() * line.maxLines;
            heights.push_back(h);
            total += h;
        }
        total += 2.0 * static_cast<double>(hub.lines.size() - 1 + (hub.icon ? 1 : 0));
    }
    std::vector<double> heights;
    double total = 0;
};

// A cover as the hub shows it, `pixels` a side: the square in its middle, filling the hub.
QImage hubArtwork(const PixelImage& cover, int pixels) {
    // Read in place: only the square shown is copied, once scaled.
    const QImage whole(reinterpret_cast<const uchar*>(cover.pixels.data()), cover.width, cover.height,
                       QImage::Format_ARGB32_Premultiplied);
    const int side = std::min(cover.width, cover.height);
    const QImage square = whole.copy((cover.width - side) / 2, (cover.height - side) / 2, side, side);
    return side == pixels ? square : square.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The hub's disc, artwork and text around its centre, turned by its tilt; `artwork` is the hub's cover as
// `hubArtwork` makes it.
void paintHubContent(QPainter& painter, const RingViewModel::Hub& hub, const HubStack& stack,
                     const QImage* artwork) {
    painter.save();
    painter.rotate(hub.tilt);
    const QPainterPath disc = circle({0, 0}, kHubGlass);
    painter.fillPath(disc, GreyInk::black(0.38));
    if (artwork || hub.artworkPlaceholder) {
        painter.save();
        painter.setClipPath(disc);
        if (artwork) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(qsquare({0, 0}, kHubGlass), *artwork);
        } else {
            QLinearGradient shade(0, -kHubGlass / 2, 0, kHubGlass / 2);
            shade.setColorAt(0, GreyInk::white(0.1));
            shade.setColorAt(1, GreyInk::white(0.02));
            painter.fillPath(disc, shade);
            QFont font(QString::fromUtf8(SymbolGlyphs::fontFamily.data(), static_cast<int>(SymbolGlyphs::fontFamily.size())));
            font.setPixelSize(30);
            painter.setFont(font);
            painter.setPen(GreyInk::white(0.25));
            const std::string_view note = SymbolGlyphs::glyph("music.note");
            painter.drawText(qsquare({0, 0}, kHubGlass), Qt::AlignCenter, QString::fromUtf8(note.data(), static_cast<int>(note.size())));
        }
        painter.fillPath(disc, GreyInk::black(hub.artworkVeil));
        painter.restore();
    }

    const std::vector<double>& heights = stack.heights;
    double y = -stack.total / 2;
    if (hub.icon) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(-13, y, 26, 26), toQImage(*hub.icon));
        y += 28;
    }
    for (std::size_t i = 0; i < hub.lines.size(); ++i) {
        const auto& line = hub.lines[i];
        const QString text = QString::fromStdString(line.text);
        const QFont font = RingText::font(line.size, line.semibold, line.monospaced);
        if (line.maxLines > 1 && QFontMetricsF(font).horizontalAdvance(text) > line.maxWidth) {
            // Wrapped, shrunk and at last elided: a reason cut off mid-sentence would read as a whole one.
            const RingText::Wrapped wrapped = RingText::wrap(text, font, line.maxWidth, line.maxLines, line.minimumScale);
            const double lineHeight = QFontMetricsF(wrapped.font).height();
            const double top = y + (heights[i] - lineHeight * static_cast<double>(wrapped.lines.size())) / 2;
            painter.setFont(wrapped.font);
            for (qsizetype k = 0; k < wrapped.lines.size(); ++k) {
                const QRectF box(-line.maxWidth / 2, top + lineHeight * static_cast<double>(k), line.maxWidth, lineHeight);
                painter.setPen(GreyInk::black(0.65));
                painter.drawText(box.translated(0, 1), Qt::AlignCenter, wrapped.lines[k]);
                painter.setPen(GreyInk::white(line.opacity));
                painter.drawText(box, Qt::AlignCenter, wrapped.lines[k]);
            }
        } else if (i == 0 && hub.valueRoll) {
            RingText::drawRolling(painter, text, *hub.valueRoll, font, QPointF(0, y + heights[i] / 2), line.maxWidth,
                                  GreyInk::white(line.opacity), GreyInk::black(0.65 * line.opacity));
        } else {
            const QPointF center(0, y + heights[i] / 2);
            painter.setPen(GreyInk::black(0.65 * line.opacity));
            RingText::drawLine(painter, text, font, center + QPointF(0, 1), line.maxWidth, line.minimumScale);
            painter.setPen(GreyInk::white(line.opacity));
            RingText::drawLine(painter, text, font, center, line.maxWidth, line.minimumScale);
        }
        y += heights[i] + 2;
    }
    painter.strokePath(disc, QPen(GreyInk::black(0.24), 1));
    painter.restore();
}

// The points around the hub's centre that its content may cover: the disc and the text stack (with the shadow
// under it), turned by the tilt, and a margin for text that outgrows its box.
QRectF hubArea(const RingViewModel::Hub& hub, const HubStack& stack) {
    double halfWidth = kHubGlass / 2;
    for (const auto& line : hub.lines) halfWidth = std::max(halfWidth, line.maxWidth / 2);
    const double halfHeight = std::max(kHubGlass / 2, stack.total / 2 + 1);
    const QRectF upright = QRectF(-halfWidth, -halfHeight, 2 * halfWidth, 2 * halfHeight).adjusted(-6, -6, 6, 6);
    return QTransform().rotate(hub.tilt).mapRect(upright);
}

void paintHub(QPainter& painter, const RingViewModel::Hub& hub, const RingView::Glass& glass) {
    painter.save();
    painter.translate(hub.offset.width, hub.offset.height);

    // The cover at the pixels the hub's picture is drawn with.
    const int artworkPixels = static_cast<int>(std::ceil(kHubGlass * glass.displayScale - 1e-6));
    if (glass.cache) {
        RingViewModel::Hub content = hub;
        content.offset = {};
        content.arcAngle = 0;
        content.innerArcOpacity = 0;
        content.outerArcOpacity = 0;
        content.valueArc.reset();
        std::optional<HubStack> stack; // measured only when the picture is drawn
        const RingViewCache::Picture* picture = glass.cache->hub(
            {std::move(content), glass.displayScale}, [&] { return hubArea(hub, stack.emplace(hub)); },
            [&](QPainter& canvas) {
                const QImage* artwork = hub.artwork ? &glass.cache->artwork(hub.artwork, artworkPixels, [&] {
                    return hubArtwork(*hub.artwork, artworkPixels);
                })
                                                    : nullptr;
                paintHubContent(canvas, hub, *stack, artwork);
            });
        RingViewCache::drawPicture(painter, picture->image, picture->area.topLeft(), glass.displayScale);
    } else {
        const std::optional<QImage> artwork =
            hub.artwork ? std::optional(hubArtwork(*hub.artwork, artworkPixels)) : std::nullopt;
        paintHubContent(painter, hub, HubStack(hub), artwork ? &*artwork : nullptr);
    }

    const auto arc = [&](double span, double frame, double width, double alpha, double opacity) {
        if (opacity <= 0) return;
        const QPainterPath path = toQPainterPath(RingHubArc{hub.arcAngle, span}.path(square({0, 0}, frame)));
        painter.strokePath(path, QPen(GreyInk::white(alpha * opacity), width, Qt::SolidLine, Qt::RoundCap));
    };
    arc(kInnerArcSpan, 128, 2, 0.3, hub.innerArcOpacity);
    arc(kOuterArcSpan, 136, 2.5, 0.7, hub.outerArcOpacity);

    if (hub.valueArc && hub.valueArc->fraction > 0) {
        const auto& value = *hub.valueArc;
        painter.save();
        painter.rotate(value.rotation + 90); // the arc starts at 12 o'clock and grows clockwise
        QPen pen(GreyInk::white(value.opacity), value.lineWidth, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(qsquare({0, 0}, 129), 90 * 16, -static_cast<int>(value.fraction * 360 * 16));
        painter.restore();
    }
    painter.restore();
}

void paintMarker(QPainter& painter, const RingViewModel& vm) {
    if (!vm.marker) return;
    painter.save();
    painter.setOpacity(painter.opacity() * vm.marker->opacity);
    const QPainterPath dot = circle(vm.marker->center, kMarker);
    painter.fillPath(circle(vm.marker->center, kMarker + 4), color(vm.palette, 0.25));
    painter.fillPath(dot, color(vm.palette));
    painter.strokePath(dot, QPen(GreyInk::white(0.65), 0.5));
    painter.restore();
}

} // namespace

void RingView::paint(QPainter& painter, const RingViewModel& vm, const Glass& glass) {
    if (vm.opacity <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(kCanvas / 2, kCanvas / 2 + vm.lift);
    painter.scale(vm.scale, vm.scale);
    painter.setOpacity(vm.opacity);
    paintGlass(painter, vm, glass);
    paintRimLights(painter, vm, glass);
    for (const auto& slot : vm.slots) paintSlice(painter, slot, glass);
    paintHub(painter, vm.hub, glass);
    for (const auto& child : vm.fan) paintSlice(painter, child, glass);
    paintMarker(painter, vm);
    painter.restore();
}

void RingView::keepGlass(const RingViewModel& vm, const Glass& glass) {
    if (!glass.cache || glass.frost || vm.opacity <= 0) return;
    double swell = 0;
    const RingViewCache::GlassKey key = glassKey(vm, glass, swell);
    // The plain Ring's glass, evenly swollen, is the one every opening keeps anyway.
    if (vm.style == RingStyle::segmentedGlass && key.isPlainRim()) return;
    glass.cache->keepGlass(key, swell, glassArea(vm), [&](QPainter& canvas) { paintGlassBody(canvas, vm, glass); });
}

QPainterPath RingView::outline(const RingViewModel& vm) {
    // Room for the edges' antialiasing.
    constexpr double kMargin = 1;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const Point lean{vm.lean.width, vm.lean.height};
    if (vm.style == RingStyle::segmentedGlass) {
        // The rim as it is bent now, its hole filled by the hub's well.
        const std::vector<double> rim(vm.rim.begin(), vm.rim.end());
        path.addPath(toQPainterPath(RingRimShape{rim, kHole}.path(square(lean, kRimFrame + 2 * kMargin))));
        path.addPath(circle(lean, kHubWell + 2 * kMargin));
    }
    for (const auto& plate : vm.droplets)
        if (plate.opacity > 0) path.addEllipse(qsquare(plate.center, kDropletFrame + 2 * kMargin));
    for (const auto& plate : vm.plates)
        if (plate.opacity > 0) path.addEllipse(qsquare(plate.center, kPlate * plate.scale + 2 * kMargin));
    QTransform placed;
    placed.translate(kCanvas / 2, kCanvas / 2 + vm.lift);
    const double scale = std::max(vm.scale, 1.0);
    placed.scale(scale, scale);
    return placed.map(path);
}

QImage RingView::render(const RingPresentation& model, const RingViewModel::Environment& environment,
                        RingGlassLook::Environment glass, double scale) {
    glass.offscreen = true;
    const int side = static_cast<int>(kCanvas * scale);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paint(painter, RingViewModel::make(model, model.motion().frame(), environment), Glass{glass, nullptr, scale});
    return image;
}

} // namespace orvane
