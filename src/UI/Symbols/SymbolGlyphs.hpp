#pragma once

#include <optional>
#include <string_view>

namespace orvane {

// The one table from the model's symbol names ("speaker.wave.2", "music.note" …) to the ligature names of the
// Material Icons font, which draws a glyph from its name.
class SymbolGlyphs {
public:
    // The ligature for a symbol name; none when the table lacks it.
    static std::optional<std::string_view> ligature(std::string_view symbol);
    // Whether the table knows the name.
    static bool contains(std::string_view symbol);
    // The ligature to draw: a missing name draws a neutral dot and is logged once per name.
    static std::string_view glyph(std::string_view symbol);
    // The glyph drawn for a name the table lacks.
    static constexpr std::string_view fallback = "fiber_manual_record";
    // The font family of the glyphs.
    static constexpr std::string_view fontFamily = "Material Icons";
};

} // namespace orvane
