#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Ring/AppRings.hpp"
#include "Core/Ring/SmartGroup.hpp"
#include "Core/Store/StarterPack.hpp"
#include "Core/Support/Uuid.hpp"
#include "UI/Symbols/SymbolGlyphs.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace orvane {
namespace {

void collect(const RingSlice& slice, std::set<std::string>& into) {
    into.insert(slice.symbol);
    if (const auto* children = slice.kind.asGroup())
        for (const RingSlice& child : *children) collect(child, into);
}

void collect(const Ring& ring, std::set<std::string>& into) {
    for (const RingSlice& slot : ring.slots()) collect(slot, into);
}

void collect(const SliceDefinition& slice, std::set<std::string>& into) {
    into.insert(slice.symbol);
    if (const auto* children = slice.content.asGroup())
        for (const SliceDefinition& child : *children) collect(child, into);
}

// Every symbol name the program can put on screen by itself: the catalogs, the built-in and App Rings, the Smart
// Group placeholders, the starter packs and the views' own.
std::set<std::string> usedSymbols() {
    std::set<std::string> symbols{"music.note"};
    for (const auto& entry : ActionLibrary::entries()) symbols.insert(entry.symbol);
    for (const auto& entry : KnobLibrary::entries()) symbols.insert(entry.symbol);
    for (const auto& entry : KnobLibrary::expansion()) symbols.insert(entry.symbol);
    collect(ActionLibrary::windowSnapGroup("snap"), symbols);
    for (const Ring* ring : {&Ring::everyday(), &Ring::practice(), &Ring::sampleWithFourChildren(),
                             &Ring::sampleWithGroup(), &AppRings::browser(), &AppRings::design()})
        collect(*ring, symbols);
    for (AppRingFamily family : EnumCases<AppRingFamily>::values) collect(AppRings::ring(family, ""), symbols);
    for (SmartGroup group : EnumCases<SmartGroup>::values)
        collect(preview(group, "smart", "Smart", "square.grid.2x2", std::nullopt), symbols);
    SequentialUuidSource uuids;
    for (StarterPack starter : EnumCases<StarterPack>::values)
        for (const SliceDefinition& slot : pack(starter, uuids).ring.slots) collect(slot, symbols);
    symbols.insert(SliceDefinition::empty("e").symbol);
    return symbols;
}

TEST(SymbolGlyphs, EverySymbolTheProgramUsesHasAGlyph) {
    std::string missing;
    for (const std::string& symbol : usedSymbols())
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
    for (const std::string& symbol : usedSymbols()) {
        const std::string ligature(SymbolGlyphs::glyph(symbol));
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
