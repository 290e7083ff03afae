#pragma once

namespace orvane {

// Draws the symbols from a plain TrueType or OpenType file of the icon font when one is installed. The same font is
// often installed compressed as well (WOFF, WOFF2), and the font database may pick that file: a compressed font is
// unpacked whole into the program's memory, where a plain file is mapped and read only as far as its glyphs are
// drawn. Call once, on the main thread, after the application object exists and before anything is drawn.
void preferPlainSymbolFont();

} // namespace orvane
