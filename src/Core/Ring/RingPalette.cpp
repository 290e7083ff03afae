/*
 * Maps each palette colour to its stored name, its display title and its colour components, and
 * stored names back to colours. The switches carry no default case, so a compiler can warn when a
 * new enumerator is left out.
 */
#include "Core/Ring/RingPalette.hpp"

namespace orvane {

std::string_view rawValue(RingPalette value) {
    switch (value) {
    case RingPalette::ice: return "ice";
    case RingPalette::amber: return "amber";
    case RingPalette::fieldOrange: return "fieldOrange";
    case RingPalette::mint: return "mint";
    case RingPalette::graphite: return "graphite";
    }
    // Reached just for a value cast from outside the enumerators; gives an empty view.
    return {};
}

std::optional<RingPalette> ringPaletteFromRaw(std::string_view raw) {
    return enumFromRaw<RingPalette>(raw);
}

std::string_view title(RingPalette value) {
    switch (value) {
    case RingPalette::ice: return "Ice";
    case RingPalette::amber: return "Amber";
    case RingPalette::fieldOrange: return "Field Orange";
    case RingPalette::mint: return "Mint";
    case RingPalette::graphite: return "Graphite";
    }
    return {};
}

Rgb rgb(RingPalette value) {
    switch (value) {
    // Dividing by 255.0 keeps the fractions; 56 / 255 in integers would be 0.
    case RingPalette::ice: return {56 / 255.0, 189 / 255.0, 248 / 255.0};
    case RingPalette::amber: return {245 / 255.0, 158 / 255.0, 11 / 255.0};
    case RingPalette::fieldOrange: return {1.0, 90 / 255.0, 31 / 255.0};
    case RingPalette::mint: return {52 / 255.0, 211 / 255.0, 153 / 255.0};
    case RingPalette::graphite: return {0.93, 0.93, 0.95};
    }
    return {};
}

} // namespace orvane
