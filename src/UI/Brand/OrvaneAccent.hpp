#pragma once

#include <QColor>
#include <QPalette>

namespace orvane {

// The program's accent colour: a warm coral, a little lighter in the dark scheme so it keeps its contrast.
struct OrvaneAccent {
    static QColor color(bool dark);
    static QColor color(const QPalette& palette) { return color(isDark(palette)); }
    // Whether a palette belongs to the dark scheme: its window colour is dark.
    static bool isDark(const QPalette& palette);
};

} // namespace orvane
