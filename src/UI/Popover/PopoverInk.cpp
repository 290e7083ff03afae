#include "UI/Popover/PopoverInk.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Symbols/SymbolGlyphs.hpp"

#include <cmath>

namespace orvane {

namespace {

QColor faded(QColor color, float alpha) {
    color.setAlphaF(alpha);
    return color;
}

} // namespace

QColor PopoverInk::color(Role role, const QPalette& palette) {
    const QColor text = palette.color(QPalette::WindowText);
    const bool dark = OrvaneAccent::isDark(palette);
    switch (role) {
    case Role::primary: return text;
    case Role::secondary: return faded(text, 0.6f);
    case Role::tertiary: return faded(text, 0.35f);
    case Role::accent: return OrvaneAccent::color(dark);
    case Role::warning: return dark ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xF0, 0x8A, 0x00);
    }
    return text;
}

QFont PopoverInk::font(const QFont& base, double pixels, QFont::Weight weight) {
    QFont font = base;
    font.setPixelSize(static_cast<int>(std::lround(pixels)));
    font.setWeight(weight);
    return font;
}

QFont PopoverInk::symbolFont(double pixels) {
    QFont font(text(SymbolGlyphs::fontFamily));
    font.setPixelSize(static_cast<int>(std::lround(pixels)));
    return font;
}

QString PopoverInk::text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString PopoverInk::glyph(std::string_view symbol) { return text(SymbolGlyphs::glyph(symbol)); }

} // namespace orvane
