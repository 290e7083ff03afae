#include "UI/Settings/Kit/SettingsIcon.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orvane {

SettingsIcon::SettingsIcon(std::string symbol, std::optional<QColor> tint, double size, bool active, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), tint_(std::move(tint)), size_(size), active_(active) {
    const int side = static_cast<int>(std::ceil(size_));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingsIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = OrvaneAccent::isDark(palette());
    QColor base;
    QColor fill;
    QColor border;
    QColor glyph;
    if (active_) {
        base = OrvaneAccent::color(dark);
        fill = KitColors::at(base, dark ? 0.22 : 0.14);
        border = KitColors::at(base, 0.28);
        glyph = base;
    } else if (tint_) {
        base = *tint_;
        fill = KitColors::at(base, dark ? 0.16 : 0.10);
        border = KitColors::at(base, dark ? 0.10 : 0.06);
        glyph = base;
    } else {
        base = palette().color(QPalette::WindowText);
        fill = KitColors::at(base, dark ? 0.08 : 0.055);
        border = KitColors::at(base, dark ? 0.10 : 0.06);
        glyph = KitColors::at(base, dark ? 0.86 : 0.78);
    }
    QPainterPath tile;
    const double radius = size_ * 0.27;
    tile.addRoundedRect(QRectF(0.25, 0.25, size_ - 0.5, size_ - 0.5), radius, radius);
    painter.fillPath(tile, fill);
    painter.strokePath(tile, QPen(border, 0.5));
    painter.setPen(glyph);
    // The icon font's glyphs fill less of their box than the tile's symbol should.
    painter.setFont(KitSymbol::font(static_cast<int>(std::lround(size_ * 0.6))));
    painter.drawText(QRectF(0, 0, size_, size_), Qt::AlignCenter, KitSymbol::text(symbol_));
}

} // namespace orvane
