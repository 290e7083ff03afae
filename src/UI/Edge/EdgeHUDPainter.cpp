/*
 * Draws one frame of the capsule from a finished look and a pose, and keeps nothing between
 * frames. paint() sets up opacity and transform first, so the shadow, glass and content all move
 * as one. The content is laid out from both ends: the symbol's well at the top, the note and
 * caption stacked up from the bottom, and the middle gets what is left. The helpers change the
 * painter's font, pen and brush freely, as paint() saves and restores its state around them.
 */
#include "UI/Edge/EdgeHUDPainter.hpp"

#include "Core/Edge/EdgeHUD.hpp"
#include "UI/Ring/RingGlassPainter.hpp"
#include "UI/Ring/RingText.hpp"
#include "UI/Symbols/SymbolGlyphs.hpp"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace orvane {
namespace {

constexpr double kPadV = 14, kPadH = 6, kSpacing = 8, kSymbolWell = 30, kBarWidth = 8;
// The capsule's shadow: how far it spreads, and how far down it falls.
constexpr double kShadowRadius = 10, kShadowDrop = 4;

QColor qColor(const EdgeHUDLook::Color& c, double opacity = 1) {
    // `opacity` multiplies the colour's own alpha, so a colour that is already translucent gets
    // fainter still.
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha * opacity));
}

QPainterPath capsule(const QRectF& rect) {
    QPainterPath path;
    // Half the shorter side makes the short ends full half circles, whichever way the rectangle
    // lies.
    const double r = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, r, r);
    return path;
}

// A soft shadow: the shape painted in widening, fading rings.
void shadow(QPainter& painter, const QPainterPath& shape, QColor color, double radius, QPointF offset) {
    painter.save();
    painter.translate(offset);
    painter.setBrush(Qt::NoBrush);
    // At least two rings, so a tiny radius still fades. With radius 10 there are ten, with pens
    // 20, 18 … 2 wide, which reach 10, 9 … 1 outside the shape.
    const int rings = std::max(2, int(radius));
    const double alpha = color.alphaF();
    for (int i = rings; i >= 1; --i) {
        // The factors add up to 1 over all rings, so the alphas sum to that of `color`. With ten
        // rings the widest gets 2/11 × 0.1 ≈ 0.018 of it and the narrowest 2/11 ≈ 0.18; the shadow
        // is darkest at the shape's edge, where all the rings overlap.
        color.setAlphaF(float(alpha * 2.0 / (rings + 1) * (1.0 - double(i - 1) / rings)));
        painter.setPen(QPen(color, 2.0 * i * radius / rings, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(shape);
    }
    // `color` still has the alpha of the last, narrowest ring here, so the inside is tinted only
    // lightly.
    painter.fillPath(shape, color);
    painter.restore();
}

QFont font(double size, QFont::Weight weight, bool monospace = false) {
    QFont f(monospace ? QStringLiteral("monospace") : QStringLiteral("sans-serif"));
    f.setStyleHint(monospace ? QFont::Monospace : QFont::SansSerif);
    // Qt takes whole pixel sizes above zero: the size is rounded to the nearest, and never falls
    // below 1.
    f.setPixelSize(std::max(1, int(size + 0.5)));
    f.setWeight(weight);
    return f;
}

const QColor kTextShade(0, 0, 0, int(0.55 * 255));

// `f` shrunk (down to 60%) for `s` to fit one line `width` wide.
QFont fitted(QFont f, const QString& s, double width) {
    const double advance = QFontMetricsF(f).horizontalAdvance(s);
    if (advance > width) {
        // Text 100 wide in a width of 80 gives 0.8, so 10 pixels become 8. Beyond the 60% limit
        // the text stays too wide for the line.
        const double factor = std::max(0.6, width / advance);
        f.setPixelSize(std::max(1, int(f.pixelSize() * factor)));
    }
    return f;
}

// Text with the HUD's small drop shadow, shrunk (down to 60%) to fit one line when `fitWidth` is set.
void text(QPainter& painter, const QRectF& rect, const QString& s, QFont f, QColor color, int flags,
          bool fitWidth = false, QColor shade = kTextShade) {
    if (fitWidth) f = fitted(f, s, rect.width());
    painter.setFont(f);
    // The shade goes first, one pixel lower, so the text itself covers all but its lower rim.
    painter.setPen(shade);
    painter.drawText(rect.translated(0, 1), flags, s);
    painter.setPen(color);
    painter.drawText(rect, flags, s);
}

// The value in white on one line, centred in `rect`, its digits rolling while `roll` says they do.
void value(QPainter& painter, const QRectF& rect, const std::string& valueText, const QFont& f,
           const std::optional<RollingDigits::Roll>& roll) {
    const QString s = QString::fromStdString(valueText);
    if (!roll) return text(painter, rect, s, f, Qt::white, Qt::AlignCenter, true);
    // The font is fitted to the same text and width as in the still case above, so the size
    // doesn't change when the digits start or stop rolling.
    RingText::drawRolling(painter, s, *roll, fitted(f, s, rect.width()), rect.center(), rect.width(), Qt::white,
                          kTextShade);
}

void glyph(QPainter& painter, const QRectF& rect, const std::string& symbol, double size, QColor color,
           QColor shade = kTextShade) {
    const auto utf8 = [](std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); };
    QFont f(utf8(SymbolGlyphs::fontFamily));
    // Size 15 gives int(18.5) = 18 pixels.
    f.setPixelSize(int(size * 1.2 + 0.5)); // icon glyphs fill their em box; text of the same size reads larger
    text(painter, rect, utf8(SymbolGlyphs::glyph(symbol)), f, color, Qt::AlignCenter, false, shade);
}

void bar(QPainter& painter, const QRectF& track, const EdgeHUDLook& look, double progress) {
    const QPainterPath trackPath = capsule(track);
    painter.fillPath(trackPath, QColor(0, 0, 0, int(0.36 * 255)));
    painter.setPen(QPen(QColor(255, 255, 255, int(0.12 * 255)), 0.5));
    // Moved in by half the pen's width, so the 0.5 wide line stays inside the track.
    painter.drawPath(capsule(track.adjusted(0.25, 0.25, -0.25, -0.25)));

    // `progress` is the animated value, which a spring may carry past its target. The minimum fill
    // holds it from below and the track's height from above; the latter also matters when the
    // track is shorter than the minimum fill.
    const double height = std::min(EdgeHUDLook::fillHeight(progress, track.height()), track.height());
    const QRectF fill(track.left(), track.bottom() - height, track.width(), height);
    const QPainterPath fillPath = capsule(fill);
    shadow(painter, fillPath, qColor(look.accent, 0.45), 4, {0, 0});
    // Runs over the fill and not the track, so even a low bar shows the whole gradient.
    QLinearGradient gradient(fill.topLeft(), fill.bottomLeft());
    gradient.setColorAt(0, qColor(look.accent));
    gradient.setColorAt(1, qColor(look.accent, 0.84));
    painter.fillPath(fillPath, gradient);
}

} // namespace

QPainterPath EdgeHUDPainter::outline(const QRectF& panel) {
    // Its shadow spreads round the capsule, a pixel more for the antialiased edge; nudged and with the shadow's drop
    // it reaches the panel's top and bottom.
    const double spread = kShadowRadius + 1;
    const QRectF box(panel.center().x() - EdgeHUD::capsuleWidth / 2 - spread, panel.top(),
                     EdgeHUD::capsuleWidth + 2 * spread, panel.height());
    return capsule(box);
}

void EdgeHUDPainter::paint(QPainter& painter, const QRectF& panel, const EdgeHUDLook& look, const Pose& pose,
                           const RingGlassLook& glass) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(panel.center().x() - EdgeHUD::capsuleWidth / 2, panel.center().y() - EdgeHUD::capsuleHeight / 2,
                     EdgeHUD::capsuleWidth, EdgeHUD::capsuleHeight);

    // Grows from the screen edge it stands at, fades with its presentation, and moves by the nudge.
    const double scale = EdgeHUDLook::scale(pose.presented, pose.reduceMotion);
    const QPointF anchor(look.growsFromRight ? box.right() : box.left(), box.center().y());
    painter.setOpacity(std::clamp(pose.presented, 0.0, 1.0));
    // Painter transforms act on the shapes in reverse order: the anchor goes to the origin, the
    // shape is scaled there and put back, then nudged. The anchor's edge therefore stays in place
    // while the capsule grows, and the nudge isn't scaled.
    painter.translate(0, pose.nudgeY);
    painter.translate(anchor);
    painter.scale(scale, scale);
    painter.translate(-anchor);

    const QPainterPath shape = capsule(box);
    // Has to come before the glass, which is laid over the part of the shadow inside the shape.
    shadow(painter, shape, QColor(0, 0, 0, int(0.24 * 255)), kShadowRadius, {0, kShadowDrop});
    RingGlassPainter::paint(painter, shape, glass);

    const QRectF content = box.adjusted(kPadH, kPadV, -kPadH, -kPadV);

    // The symbol in its dark well.
    const QRectF well(content.center().x() - kSymbolWell / 2, content.top(), kSymbolWell, kSymbolWell);
    QRadialGradient wellGradient(well.center(), 16);
    // Evenly dark up to 4 from the centre, then fading to nothing at 16. The ellipse ends at 15,
    // where hardly any darkness is left, so no rim shows.
    wellGradient.setColorAt(4.0 / 16, QColor(0, 0, 0, int(0.22 * 255)));
    wellGradient.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(wellGradient);
    painter.drawEllipse(well);
    glyph(painter, well, look.symbol, 15, qColor(look.symbolColor),
          look.isSubZero ? qColor(EdgeHUDLook::ice, 0.6) : QColor(0, 0, 0, int(0.55 * 255)));

    // The lines under the middle, from the bottom up.
    double bottom = content.bottom();
    if (look.note) {
        const QFont noteFont = font(7, QFont::DemiBold);
        const double h = QFontMetricsF(noteFont).height();
        const QRectF rect(content.left(), bottom - h, content.width(), h);
        text(painter, rect, QString::fromStdString(*look.note), noteFont,
             look.isSubZero ? qColor(EdgeHUDLook::ice) : QColor(255, 255, 255, int(0.8 * 255)), Qt::AlignCenter,
             true);
        bottom = rect.top() - kSpacing;
    }
    if (look.showsCaption) {
        const QFont captionFont = font(10, QFont::DemiBold, true);
        const double h = QFontMetricsF(captionFont).height();
        const QRectF rect(content.left(), bottom - h, content.width(), h);
        value(painter, rect, look.valueText, captionFont, pose.valueRoll);
        bottom = rect.top() - kSpacing;
    }
    // Tall fonts can leave no room between the well and the lines; the height then stops at 0
    // instead of turning negative.
    const QRectF middle(content.left(), well.bottom() + kSpacing, content.width(),
                        std::max(0.0, bottom - well.bottom() - kSpacing));

    switch (look.middle) {
    case EdgeHUDLook::Middle::unavailable: {
        const QFont reasonFont = font(8, QFont::Medium);
        const QFontMetricsF metrics(reasonFont);
        const QString reason = QString::fromStdString(look.unavailableText);
        QRectF reasonRect = metrics.boundingRect(QRectF(0, 0, middle.width(), 5 * metrics.lineSpacing()),
                                                 Qt::AlignHCenter | Qt::TextWordWrap, reason);
        // boundingRect can return more than the rectangle it was given when the text is longer, so
        // the limit of five lines is applied again.
        reasonRect.setHeight(std::min(reasonRect.height(), 5 * metrics.lineSpacing()));
        const double signSize = 16, total = signSize + kSpacing + reasonRect.height();
        // Centres sign and reason as one block: a reason 20 high makes 16 + 8 + 20 = 44, which
        // starts 22 above the centre.
        const double top = middle.center().y() - total / 2;
        glyph(painter, QRectF(middle.left(), top, middle.width(), signSize), "nosign", 13,
              QColor(255, 255, 255, int(0.75 * 255)));
        // Not fitted to the width, as that measures the text as a single line and this one wraps.
        text(painter, QRectF(middle.left(), top + signSize + kSpacing, middle.width(), reasonRect.height()), reason,
             reasonFont, Qt::white, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap);
        break;
    }
    case EdgeHUDLook::Middle::number:
        value(painter, middle, look.valueText, font(17, QFont::DemiBold, true), pose.valueRoll);
        break;
    case EdgeHUDLook::Middle::bar:
        // The track takes the middle's full height, so it gets shorter when a note stands below.
        bar(painter, QRectF(middle.center().x() - kBarWidth / 2, middle.top(), kBarWidth, middle.height()), look,
            pose.progress);
        break;
    }
    painter.restore();
}

} // namespace orvane
