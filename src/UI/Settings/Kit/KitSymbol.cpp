/*
 * Turns a symbol name into text and supplies the font to draw it in; the two belong together,
 * since the glyph is looked up for that font.
 */
#include "UI/Settings/Kit/KitSymbol.hpp"

#include "UI/Symbols/SymbolGlyphs.hpp"

namespace orvane {

QString KitSymbol::text(std::string_view symbol) {
    const std::string_view glyph = SymbolGlyphs::glyph(symbol);
    return QString::fromUtf8(glyph.data(), static_cast<int>(glyph.size()));
}

QFont KitSymbol::font(int pixels) {
    QFont font(QString::fromUtf8(SymbolGlyphs::fontFamily.data(), static_cast<int>(SymbolGlyphs::fontFamily.size())));
    font.setPixelSize(pixels);
    return font;
}

} // namespace orvane
