/*
 * Paints a symbol on a rounded tile, with colours worked out from the active flag, the tint and
 * the palette at each paint. The tile comes from a picture in Qt's application-wide pixmap cache,
 * drawn on the first request for its size, colours and pixel ratio; the symbol is drawn fresh on
 * top.
 */
#include "UI/Settings/Kit/SettingsIcon.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include <cmath>

namespace orvane {

SettingsIcon::SettingsIcon(std::string symbol, std::optional<QColor> tint, double size, bool active, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), tint_(std::move(tint)), size_(size), active_(active) {
    // A fractional size rounds up so the tile is not cut off: 22.5 gives a widget 23 wide.
    const int side = static_cast<int>(std::ceil(size_));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

namespace {

// The rounded tile under the symbol, kept as a picture shared by every icon of its size and colours: a pane shows
// dozens of them, and filling and outlining each small rounded shape anew costs far more than copying it.
QPixmap tilePicture(double size, const QColor& fill, const QColor& border, double pixelRatio) {
    // Whatever changes the picture must be part of this key, or icons would share a wrong tile.
    // The radius and outline width are left out because they follow from the size or are fixed.
    const QString key = QStringLiteral("orvane.settingsIconTile:%1:%2:%3:%4")
                            .arg(size)
                            .arg(static_cast<quint64>(fill.rgba64()), 0, 16)
                            .arg(static_cast<quint64>(border.rgba64()), 0, 16)
                            .arg(pixelRatio);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture)) return picture;
    // The picture is sized in device pixels: 26 at a ratio of 1.5 gives 39. With the ratio set
    // before painting starts, the drawing below stays in logical units.
    const int side = static_cast<int>(std::ceil(size * pixelRatio));
    picture = QPixmap(side, side);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    const double radius = size * 0.27;
    tile.addRoundedRect(QRectF(0.25, 0.25, size - 0.5, size - 0.5), radius, radius);
    painter.fillPath(tile, fill);
    painter.strokePath(tile, QPen(border, 0.5));
    // Painting must be over before the cache takes its copy of the picture.
    painter.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace

void SettingsIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = OrvaneAccent::isDark(palette());
    QColor base;
    QColor fill;
    QColor border;
    QColor glyph;
    // Active wins over a tint, and the neutral ink is used only when there is neither. The palette
    // is read here, so a switch between light and dark asks for a different tile without clearing
    // the old one.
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
    painter.drawPixmap(QPointF(0, 0), tilePicture(size_, fill, border, devicePixelRatioF()));
    painter.setPen(glyph);
    // The icon font's glyphs fill less of their box than the tile's symbol should.
    painter.setFont(KitSymbol::font(static_cast<int>(std::lround(size_ * 0.6))));
    // Centred in the tile's own square, not the widget's, which may be rounded up. For a tile of
    // 26 the font above is asked for at 16, from 15.6.
    painter.drawText(QRectF(0, 0, size_, size_), Qt::AlignCenter, KitSymbol::text(symbol_));
}

} // namespace orvane
