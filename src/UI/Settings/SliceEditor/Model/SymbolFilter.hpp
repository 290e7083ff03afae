#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace orvane {

// The symbols the icon picker offers, in five named sections of twelve, and the filter over them. No name occurs
// twice and every one has a glyph of its own in the symbol table.
class SymbolFilter {
public:
    struct Section {
        std::string_view title;
        std::array<std::string_view, 12> symbols;
    };
    // A section as the filter leaves it: its title and the symbols kept, in catalog order.
    struct Match {
        std::string_view title;
        std::vector<std::string_view> symbols;
        bool operator==(const Match&) const = default;
    };

    static const std::array<Section, 5>& catalog();

    // The sections to show for a filter text: trimmed of white space and compared ignoring case, a symbol is kept
    // when its name, the name it is shown by ("brightness low") or its section's title contains the text (as one
    // string, not split into words); sections left empty are dropped. An empty text keeps the whole catalog.
    static std::vector<Match> filtered(std::string_view filter);
};

} // namespace orvane
