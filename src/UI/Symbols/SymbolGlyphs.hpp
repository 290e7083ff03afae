#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The one table from the model's symbol names ("speaker.wave.2", "music.note" …) to the ligature names of the
// Material Icons font, which draws a glyph from its name. The model's names are the stored ones and never change;
// what a person reads and types is the glyph's own name in that font, the icons this desktop draws.
class SymbolGlyphs {
public:
    // The ligature for a symbol name; none when the table lacks it.
    static std::optional<std::string_view> ligature(std::string_view symbol);
    // Whether the table knows the name.
    static bool contains(std::string_view symbol);
    // The name a person reads for a symbol: its glyph's name in words ("light.min" reads "brightness low"); a name
    // the table lacks is shown as it is stored.
    static std::string shownName(std::string_view symbol);
    // The symbol a typed name stands for: a symbol name of the table, or a glyph's name in words or as the font
    // spells it, in any case ("Brightness low", "brightness_low"), as the first symbol drawn with that glyph.
    static std::optional<std::string_view> symbolNamed(std::string_view typed);
    // The ligature to draw: a missing name draws a neutral dot and is logged once per name.
    static std::string_view glyph(std::string_view symbol);
    // The glyph drawn for a name the table lacks.
    static constexpr std::string_view fallback = "fiber_manual_record";
    // The font family of the glyphs.
    static constexpr std::string_view fontFamily = "Material Icons";
};

} // namespace orvane
