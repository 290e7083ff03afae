/*
 * Draws one cell of the icon grid as a rounded tile with the symbol's glyph centred on it. The
 * constructor turns the symbol into its glyph and its shown name once, and painting then depends
 * only on the palette and on the checked, hover, press and focus states.
 */
#include "UI/Settings/SliceEditor/SymbolPickerCell.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Symbols/SymbolGlyphs.hpp"
#include "UI/Text/PlainText.hpp"

#include <QPainter>
#include <QPainterPath>

namespace orvane {

namespace {

constexpr int kCellWidth = 34;
constexpr int kCellHeight = 30;
constexpr double kCellRadius = 7;
constexpr int kGlyphPixels = 18;

} // namespace

SymbolPickerCell::SymbolPickerCell(std::string symbol, bool selected, QWidget* parent)
    : PressDownButton(parent), symbol_(std::move(symbol)), glyph_(KitSymbol::text(symbol_)) {
    const QString name = QString::fromStdString(SymbolGlyphs::shownName(symbol_));
    setAccessibleName(name);
    setToolTip(plainToolTip(name));
    // Checkable only so that the slice's symbol can carry the checked state; clicks leave that
    // state alone.
    setCheckable(true);
    setChecked(selected);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SymbolPickerCell::sizeHint() const { return {kCellWidth, kCellHeight}; }

void SymbolPickerCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    applyPress(painter);
    const bool dark = OrvaneAccent::isDark(palette());
    const QColor accent = OrvaneAccent::color(dark);
    const QColor ink = palette().color(QPalette::WindowText);
    // Half a pixel in on each side, so a one-pixel outline falls on whole pixels inside the cell.
    const QRectF tile = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(tile, kCellRadius, kCellRadius);
    // The field fill of the picker at a further 0.7, a little stronger under the pointer.
    const double fieldAlpha = (dark ? 0.075 : 0.05) * 0.7 * (1 + 0.8 * hover());
    // In the light scheme the unselected fill is 0.05 * 0.7 = 0.035, rising to 0.063 when hover()
    // is 1.
    painter.fillPath(shape, isSelected() ? KitColors::at(accent, 0.16)
                                         : KitColors::at(dark ? QColor(Qt::white) : QColor(Qt::black), fieldAlpha));
    if (isSelected()) painter.strokePath(shape, QPen(KitColors::at(accent, 0.6), 1));
    if (hasFocus()) painter.strokePath(shape, QPen(accent, 1.5));
    painter.setPen(isSelected() ? accent : ink);
    painter.setFont(KitSymbol::font(kGlyphPixels));
    painter.drawText(rect(), Qt::AlignCenter, glyph_);
}

} // namespace orvane
