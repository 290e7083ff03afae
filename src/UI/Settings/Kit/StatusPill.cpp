/*
 * Draws a capsule with a symbol and a text in one ink. Size and painting measure with the same two
 * fonts and the same padding and gap, so a pill at its size hint fits its content. The ink is
 * asked from the tint again at each paint.
 */
#include "UI/Settings/Kit/StatusPill.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orvane {

namespace {

constexpr double kPillHeight = 24;
constexpr double kPadding = 10;
// Between the symbol and the text, as a label spaces them.
constexpr double kGap = 5;
// 11.5 point type, at the nearest whole pixel size Qt fonts take.
constexpr int kTextPixels = 12;

} // namespace

StatusPill::StatusPill(std::string text, std::string symbol, Tint tint, QWidget* parent)
    : PlainLabel(QString::fromStdString(text), parent), symbol_(KitSymbol::text(symbol)), tint_(std::move(tint)) {
    setAccessibleName(this->text());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

// Without a tint this is a default QColor, which is invalid.
QColor StatusPill::color() const { return tint_ ? tint_(OrvaneAccent::isDark(palette())) : QColor(); }

QFont StatusPill::textFont() const {
    QFont font = this->font();
    font.setPixelSize(kTextPixels);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont StatusPill::symbolFont() const { return KitSymbol::font(kTextPixels); }

// The width is rounded up, so a fractional text advance does not lose its last pixel.
QSize StatusPill::sizeHint() const {
    const double width = kPadding + QFontMetricsF(symbolFont()).horizontalAdvance(symbol_) + kGap +
                         QFontMetricsF(textFont()).horizontalAdvance(text()) + kPadding;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(kPillHeight)};
}

void StatusPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = OrvaneAccent::isDark(palette());
    const QColor ink = color();
    // The inset of 0.25 is half the 0.5 border, which keeps the stroke inside the widget. At a
    // height of 24 the box runs from 0.25 to 23.75, so its end radius is 11.75.
    const QRectF box(0.25, (height() - kPillHeight) / 2 + 0.25, width() - 0.5, kPillHeight - 0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, KitColors::at(ink, dark ? 0.16 : 0.11));
    painter.strokePath(capsule, QPen(KitColors::at(ink, 0.22), 0.5));

    painter.setPen(ink);
    const double symbolWidth = QFontMetricsF(symbolFont()).horizontalAdvance(symbol_);
    QRectF line(box.left() + kPadding, box.top(), symbolWidth, box.height());
    painter.setFont(symbolFont());
    painter.drawText(line, Qt::AlignCenter, symbol_);
    // Moves only the left edge; the right edge, still the symbol's end, is set next.
    line.setLeft(line.right() + kGap);
    line.setRight(box.right() - kPadding);
    painter.setFont(textFont());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace orvane
