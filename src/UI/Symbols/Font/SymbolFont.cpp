/*
 * Asks fontconfig for the files of the symbol family and registers the first plain one that the
 * font database accepts; if there is none, no font is added.
 */
#include "UI/Symbols/Font/SymbolFont.hpp"

#include "UI/Symbols/SymbolGlyphs.hpp"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

namespace orvane {

namespace {

// Judges by the file ending alone, in upper or lower case: .TTF passes, .woff2 does not.
bool isPlainFontFile(const QString& path) {
    return path.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".otf"), Qt::CaseInsensitive);
}

} // namespace

void preferPlainSymbolFont() {
    const std::string family(SymbolGlyphs::fontFamily);
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> fields(FcObjectSetBuild(FC_FILE, nullptr),
                                                                            FcObjectSetDestroy);
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(FcFontList(nullptr, pattern.get(), fields.get()),
                                                                       FcFontSetDestroy);
    if (!fonts) return;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        // The string belongs to the pattern inside fonts, so it is copied here and not freed.
        const QString path = QString::fromUtf8(reinterpret_cast<const char*>(file));
        if (!isPlainFontFile(path)) continue;
        // The database fills itself from the system's fonts first, so that the file added here, of the same family
        // and style, is the one it keeps.
        (void)QFontDatabase::families();
        // A negative id means that the file could not be loaded, and the loop goes on to the next
        // match.
        if (QFontDatabase::addApplicationFont(path) >= 0) return;
    }
}

} // namespace orvane
