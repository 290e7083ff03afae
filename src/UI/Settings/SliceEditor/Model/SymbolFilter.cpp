/*
 * Holds the icon catalog and finds the parts of it that match a typed text. filtered upper-cases
 * the text and looks for it in upperCatalog, a copy built from the catalog on first use, then
 * collects the original names from the catalog itself. The two are linked by position alone:
 * section s and symbol i mean the same entry in both.
 */
#include "UI/Settings/SliceEditor/Model/SymbolFilter.hpp"

#include "Base/Support/Text.hpp"
#include "UI/Symbols/SymbolGlyphs.hpp"

#include <string>

namespace orvane {

namespace {

// The catalog in upper case, made once: each keystroke then costs one case mapping of the typed text. A symbol is
// searched by its stored name and by the name a person reads for it, one line each, so no match spans both.
struct SymbolFilterUpperCatalog {
    // The sizes repeat those of the catalog, five sections of twelve symbols, and must change with
    // them, since entries are written by the catalog's indexes.
    std::array<std::string, 5> titles;
    std::array<std::array<std::string, 12>, 5> symbols;
};

const SymbolFilterUpperCatalog& upperCatalog() {
    // A local static is initialised once, even if several threads arrive together, and is
    // read-only afterwards.
    static const SymbolFilterUpperCatalog upper = [] {
        SymbolFilterUpperCatalog made;
        const auto& sections = SymbolFilter::catalog();
        for (std::size_t s = 0; s < sections.size(); ++s) {
            made.titles[s] = text::uppercased(sections[s].title);
            for (std::size_t i = 0; i < sections[s].symbols.size(); ++i)
                made.symbols[s][i] = text::uppercased(std::string(sections[s].symbols[i]) + "\n" +
                                                      SymbolGlyphs::shownName(sections[s].symbols[i]));
        }
        return made;
    }();
    return upper;
}

} // namespace

const std::array<SymbolFilter::Section, 5>& SymbolFilter::catalog() {
    // The names are views of string literals, so the views that filtered hands out stay valid for
    // the whole run of the program.
    static constexpr std::array<Section, 5> sections{{
        {"Sound & Media",
         {"speaker.wave.2.fill", "speaker.slash.fill", "mic.fill", "mic.slash.fill", "play.fill", "pause.fill",
          "playpause.fill", "forward.end.fill", "backward.end.fill", "music.note", "waveform", "headphones"}},
        {"Display & Light",
         {"sun.max.fill", "sun.min.fill", "moon.fill", "moon.stars.fill", "circle.lefthalf.filled", "light.min",
          "sparkles", "eye.fill", "display", "macwindow", "rectangle.split.2x1", "rectangle.center.inset.filled"}},
        {"Tools & Actions",
         {"timer", "stopwatch.fill", "camera.viewfinder", "crop", "lock.fill", "key.fill", "scissors",
          "doc.on.clipboard", "magnifyingglass", "plus.magnifyingglass", "arrow.uturn.backward",
          "arrow.uturn.forward"}},
        {"Apps & Files",
         {"folder.fill", "doc.fill", "link", "globe", "safari", "terminal.fill",
          "chevron.left.forwardslash.chevron.right", "paintbrush.pointed.fill", "command", "keyboard",
          "square.grid.2x2", "dial.medium.fill"}},
        {"System & Status",
         {"bolt.fill", "flame.fill", "star.fill", "heart.fill", "bell.fill", "bell.slash.fill", "trash.fill",
          "gearshape.fill", "wifi", "airplayvideo", "battery.100", "power"}},
    }};
    return sections;
}

std::vector<SymbolFilter::Match> SymbolFilter::filtered(std::string_view filter) {
    // Text of white space alone becomes an empty query, which is found in every title, so the
    // whole catalog is kept.
    const std::string query = text::uppercased(text::trimmed(filter));
    const auto& sections = catalog();
    const auto& upper = upperCatalog();
    std::vector<Match> kept;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        // A title match keeps all twelve symbols: "media" is found in "SOUND & MEDIA". The text
        // must match as it stands, so "sound media" misses that title because of the "&" between
        // the words.
        const bool titleMatches = upper.titles[s].find(query) != std::string::npos;
        Match match{sections[s].title, {}};
        for (std::size_t i = 0; i < sections[s].symbols.size(); ++i)
            if (titleMatches || upper.symbols[s][i].find(query) != std::string::npos)
                match.symbols.push_back(sections[s].symbols[i]);
        // Sections without a kept symbol are left out, so the result may be empty.
        if (!match.symbols.empty()) kept.push_back(std::move(match));
    }
    return kept;
}

} // namespace orvane
