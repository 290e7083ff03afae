#include "Support/ProgramSymbols.hpp"
#include "UI/Settings/SliceEditor/Model/SymbolFilter.hpp"
#include "UI/Settings/SliceEditor/Model/SymbolPickerPlacement.hpp"
#include "UI/Symbols/SymbolGlyphs.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace orvane {
namespace {

// The section titles and the number of symbols kept in each.
std::vector<std::pair<std::string, std::size_t>> symbolFilterShape(const std::vector<SymbolFilter::Match>& matches) {
    std::vector<std::pair<std::string, std::size_t>> shape;
    for (const auto& match : matches) shape.emplace_back(match.title, match.symbols.size());
    return shape;
}

TEST(SymbolFilterTests, TheCatalogHoldsSixtyNamesOnceEachAllInTheSymbolTable) {
    std::set<std::string_view> names;
    std::set<std::string_view> titles;
    for (const auto& section : SymbolFilter::catalog()) {
        titles.insert(section.title);
        for (std::string_view symbol : section.symbols) {
            names.insert(symbol);
            EXPECT_TRUE(SymbolGlyphs::contains(symbol)) << symbol;
        }
    }
    EXPECT_EQ(names.size(), 60u);
    EXPECT_EQ(titles.size(), 5u);
}

TEST(SymbolFilterTests, FiltersNamesAndTitlesAsOneStringIgnoringCase) {
    using Shape = std::vector<std::pair<std::string, std::size_t>>;
    const Shape whole{{"Sound & Media", 12}, {"Display & Light", 12}, {"Tools & Actions", 12},
                      {"Apps & Files", 12}, {"System & Status", 12}};
    struct Case {
        std::string filter;
        Shape shape;
    };
    for (const Case& c : std::vector<Case>{
             {"", whole},
             {" \t\n", whole},
             {"&", whole},
             {"  SoUnD \n", {{"Sound & Media", 12}}},
             {"fill",
              {{"Sound & Media", 9}, {"Display & Light", 7}, {"Tools & Actions", 3}, {"Apps & Files", 5},
               {"System & Status", 8}}},
             {"mic fill", {}},
             {"MIC", {{"Sound & Media", 2}}},
             // The name a cell is read by finds it too: "dark mode" is moon.fill's icon.
             {"Dark Mode", {{"Display & Light", 1}}},
             // "display" names a title and a symbol of the same section; "& l" only that title.
             {"display", {{"Display & Light", 12}}},
             {"& l", {{"Display & Light", 12}}},
             {"zzz", {}},
         }) {
        EXPECT_EQ(symbolFilterShape(SymbolFilter::filtered(c.filter)), c.shape) << "\"" << c.filter << "\"";
    }
    const auto tools = SymbolFilter::filtered("FILL");
    ASSERT_EQ(tools.size(), 5u);
    EXPECT_EQ(tools[2].symbols, (std::vector<std::string_view>{"stopwatch.fill", "lock.fill", "key.fill"}));
    EXPECT_EQ(SymbolFilter::filtered("fill")[1].symbols[4], "circle.lefthalf.filled");
}

TEST(SymbolFilterTests, ThePickerOpensBesideTheButtonInsideTheScreen) {
    const Rect screen{{0, 0}, 1000, 800};
    const Size picker{266, 300};
    struct Case {
        Rect button;
        Point topLeft;
    };
    for (const Case& c : std::vector<Case>{
             // After the button's trailing edge, centred on it.
             {{{100, 400}, 42, 22}, {148, 261}},
             // No room after it: before its leading edge.
             {{{900, 400}, 42, 22}, {628, 261}},
             // Near the top and the bottom: kept on the screen.
             {{{100, 10}, 42, 22}, {148, 0}},
             {{{100, 790}, 42, 10}, {148, 500}},
         }) {
        const Point at = SymbolPickerPlacement::topLeft(c.button, picker, screen);
        EXPECT_EQ(at.x, c.topLeft.x);
        EXPECT_EQ(at.y, c.topLeft.y);
    }
}

} // namespace
} // namespace orvane
