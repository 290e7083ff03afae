#include "Support/ProgramSymbols.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Settings/SliceEditor/Model/SymbolFilter.hpp"
#include "UI/Symbols/SymbolGlyphs.hpp"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace orvane {
namespace {

// The glyph the icon font shapes a symbol's ligature into; none when the ligature is not one glyph of the font
// (a name the font lacks comes out as its letters, or as the empty box).
std::optional<quint32> pickerShapedGlyph(std::string_view symbol) {
    QTextLayout layout(KitSymbol::text(symbol), KitSymbol::font(24));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    if (runs.size() != 1 || runs.front().glyphIndexes().size() != 1) return std::nullopt;
    const quint32 glyph = runs.front().glyphIndexes().front();
    if (glyph == 0) return std::nullopt;
    return glyph;
}

class PickerGlyphsTests : public ::testing::Test {
protected:
    void SetUp() override {
        ensureWidgetApp();
        if (!QFontDatabase::hasFamily(QString::fromUtf8(SymbolGlyphs::fontFamily.data())))
            GTEST_SKIP() << "fonts-material-design-icons-iconfont is not installed";
    }
};

// Every icon of the picker, of the Action and Knob catalogs and of the built-in and starter Rings draws a real
// glyph of the font: never the neutral dot, never letters or a box. In the picker no two icons look alike.
TEST_F(PickerGlyphsTests, EveryPickerAndCatalogSymbolDrawsAGlyphOfItsOwn) {
    const auto dot = pickerShapedGlyph(SymbolGlyphs::fallback);
    ASSERT_TRUE(dot);
    std::string missing;
    std::map<quint32, std::string> pickerGlyphs;
    for (const auto& section : SymbolFilter::catalog()) {
        for (std::string_view symbol : section.symbols) {
            // A Linux keyboard has no Command key: no icon draws the Mac's looped square, "command" neither.
            EXPECT_NE(SymbolGlyphs::ligature(symbol), "keyboard_command_key") << symbol;
            const auto glyph = SymbolGlyphs::ligature(symbol) ? pickerShapedGlyph(symbol) : std::nullopt;
            if (!glyph || *glyph == *dot) {
                missing += std::string(symbol) + " ";
                continue;
            }
            const auto [at, fresh] = pickerGlyphs.emplace(*glyph, symbol);
            EXPECT_TRUE(fresh) << symbol << " draws like " << at->second;
        }
    }
    for (const std::string& symbol : testing::programSymbols()) {
        const auto glyph = SymbolGlyphs::ligature(symbol) ? pickerShapedGlyph(symbol) : std::nullopt;
        if (!glyph || *glyph == *dot) missing += symbol + " ";
    }
    EXPECT_EQ(missing, "");
}

} // namespace
} // namespace orvane
