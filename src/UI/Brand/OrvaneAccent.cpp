/*
 * Holds the two accent colours and calls a palette dark when its window colour's lightness is
 * below one half.
 */
#include "UI/Brand/OrvaneAccent.hpp"

namespace orvane {

QColor OrvaneAccent::color(bool dark) {
    static const QColor light(0xE0, 0x58, 0x32);
    static const QColor darkVariant(0xFF, 0x86, 0x5C);
    return dark ? darkVariant : light;
}

bool OrvaneAccent::isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightnessF() < 0.5; }

} // namespace orvane
