/*
 * Paints the slice editor's two small controls by hand and passes their clicks to the callbacks
 * they were given. Both apply the press effect of their base class first, choose colours for the
 * light or dark scheme at each paint, and add an accent outline while focused. What they show is
 * set from outside through setSymbol and setSelected, which ask for the repaint.
 */
#include "UI/Settings/SliceEditor/SliceEditorControls.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Symbols/SymbolGlyphs.hpp"
#include "UI/Text/PlainText.hpp"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>

namespace orvane {

namespace {

constexpr double kSwatchDiameter = 17;
constexpr double kSwatchRingDiameter = 24;

QColor tintColour(RingPalette palette) {
    const Rgb colour = rgb(palette);
    return QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green),
                            static_cast<float>(colour.blue));
}

} // namespace

std::string tintName(std::optional<RingPalette> tint) {
    return tint ? std::string(title(*tint)) : std::string("Ring Palette");
}

SliceSymbolButton::SliceSymbolButton(std::function<void()> action, QWidget* parent) : PressDownButton(parent) {
    setToolTip(plainToolTip(QStringLiteral("Choose an icon")));
    setAccessibleName(QStringLiteral("Choose an icon"));
    setFixedSize(sizeHint());
    QObject::connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
}

void SliceSymbolButton::setSymbol(const std::string& symbol) {
    const std::string shown = SymbolGlyphs::contains(symbol) ? symbol : std::string("questionmark");
    // Compared after the replacement: going from one unknown name to another stays on the question
    // mark and needs no repaint.
    if (shown == shown_) return;
    shown_ = shown;
    update();
}

void SliceSymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    applyPress(painter);
    const bool dark = OrvaneAccent::isDark(palette());
    // Inset by half the 0.5 outline, so the stroke stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath shape;
    shape.addRoundedRect(box, 6, 6);
    // The face grows stronger with hover(): in the dark scheme its alpha is 19 of 255 at 0 and 29
    // at 1, in the light one 12 and 20.
    painter.fillPath(shape, dark ? QColor(255, 255, 255, static_cast<int>(255 * (0.075 + 0.04 * hover())))
                                 : QColor(0, 0, 0, static_cast<int>(255 * (0.05 + 0.03 * hover()))));
    painter.strokePath(shape, QPen(dark ? QColor(255, 255, 255, 23) : QColor(0, 0, 0, 20), 0.5));
    const QColor primary = palette().color(QPalette::WindowText);
    painter.setPen(primary);
    painter.setFont(KitSymbol::font(16));
    // The symbol is centred between x 4 and 26 and the chevron between 25 and 37, which has to fit
    // the fixed width of 42.
    painter.drawText(QRectF(4, 0, 22, height()), Qt::AlignCenter, KitSymbol::text(shown_));
    QColor secondary = primary;
    secondary.setAlphaF(0.55F);
    painter.setPen(secondary);
    painter.setFont(KitSymbol::font(11));
    painter.drawText(QRectF(25, 0, 12, height()), Qt::AlignCenter, KitSymbol::text("chevron.down"));
    if (hasFocus()) painter.strokePath(shape, QPen(OrvaneAccent::color(dark), 1.5));
}

SliceTintSwatch::SliceTintSwatch(std::optional<RingPalette> tint, std::function<void()> action, QWidget* parent)
    : PressDownButton(parent), tint_(tint) {
    const QString name = QString::fromStdString(tintName(tint));
    setToolTip(plainToolTip(name));
    setAccessibleName(name);
    setCheckable(true);
    setFixedSize(sizeHint());
    QObject::connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
}

void SliceTintSwatch::setSelected(bool selected) {
    setChecked(selected);
    update();
}

void SliceTintSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    applyPress(painter);
    const QPointF centre = QRectF(rect()).center();
    const double radius = kSwatchDiameter / 2;
    const bool dark = OrvaneAccent::isDark(palette());
    // Taken after applyPress, so it includes the press effect. The sweep below lowers the opacity
    // to three quarters of it, and this value brings it back for the border and rings: 0.8 would
    // go to 0.6 and return to 0.8.
    const double pressed = painter.opacity();
    painter.setPen(Qt::NoPen);
    QColor ring;
    if (tint_) {
        ring = tintColour(*tint_);
        painter.setBrush(ring);
    } else {
        // Cyan, orange, green and back round the disc, as the Ring Palette spreads its colours round the Ring.
        QConicalGradient sweep(centre, 0);
        sweep.setColorAt(0, QColor(50, 173, 230));
        sweep.setColorAt(1.0 / 3, QColor(255, 149, 0));
        sweep.setColorAt(2.0 / 3, QColor(52, 199, 89));
        sweep.setColorAt(1, QColor(50, 173, 230));
        painter.setOpacity(painter.opacity() * 0.75);
        painter.setBrush(sweep);
        ring = OrvaneAccent::color(dark);
    }
    painter.drawEllipse(centre, radius, radius);
    painter.setOpacity(pressed);
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(0.14F);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(border, 0.5));
    // Radius 8.25 with a 0.5 pen covers 8 to 8.5, so the border ends exactly at the disc's rim.
    painter.drawEllipse(centre, radius - 0.25, radius - 0.25);
    if (isChecked()) {
        ring.setAlphaF(0.95F);
        painter.setPen(QPen(ring, 2));
        // Radius 11 with a pen of 2 covers 10 to 12, which leaves a gap of 1.5 around the disc's
        // radius of 8.5.
        painter.drawEllipse(centre, kSwatchRingDiameter / 2 - 1, kSwatchRingDiameter / 2 - 1);
    }
    if (hasFocus()) {
        painter.setPen(QPen(OrvaneAccent::color(dark), 1.5));
        // The focus outline is centred on radius 12.5, just beyond the selection ring, so a swatch
        // can show both.
        painter.drawEllipse(centre, kSwatchRingDiameter / 2 + 0.5, kSwatchRingDiameter / 2 + 0.5);
    }
}

} // namespace orvane
