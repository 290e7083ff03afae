/*
 * Holds the glyph table to two outside lists: the symbols the program uses, each of which needs an
 * entry, and the names in the installed font package, where each resulting glyph must appear. Both
 * checks gather their misses into one string, so a single failure names them all.
 */
#include "Support/ProgramSymbols.hpp"
#include "UI/Symbols/SymbolGlyphs.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace orvane {
namespace {

TEST(SymbolGlyphs, EverySymbolTheProgramUsesHasAGlyph) {
    std::string missing;
    for (const std::string& symbol : testing::programSymbols())
        if (!SymbolGlyphs::ligature(symbol)) missing += "\"" + symbol + "\" ";
    EXPECT_EQ(missing, "");
}

// The font package lists every ligature the font draws.
TEST(SymbolGlyphs, EveryGlyphIsALigatureOfTheFont) {
    std::ifstream list("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss");
    if (!list) GTEST_SKIP() << "fonts-material-design-icons-iconfont is not installed";
    std::stringstream text;
    text << list.rdbuf();
    const std::string names = text.str();
    std::string missing;
    for (const std::string& symbol : testing::programSymbols()) {
        const std::string ligature(SymbolGlyphs::glyph(symbol));
        // The quotes and colon match a whole key, so "music_note" is not taken as found inside a
        // longer name that contains it.
        if (names.find("\"" + ligature + "\":") == std::string::npos) missing += ligature + " ";
    }
    if (names.find("\"" + std::string(SymbolGlyphs::fallback) + "\":") == std::string::npos) missing += "fallback";
    EXPECT_EQ(missing, "");
}

TEST(SymbolGlyphs, UnknownNamesDrawTheNeutralDot) {
    EXPECT_EQ(SymbolGlyphs::glyph("no.such.symbol"), SymbolGlyphs::fallback);
    EXPECT_EQ(SymbolGlyphs::glyph("music.note"), "music_note");
}

} // namespace
} // namespace orvane
