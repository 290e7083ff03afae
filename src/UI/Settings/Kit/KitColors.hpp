#pragma once

#include <QColor>

namespace orvane {

// The desktop-neutral signal colours of the settings window, each a little brighter in the dark scheme.
struct KitColors {
    // Warnings: recovery notes, a missing permission.
    static QColor orange(bool dark) { return dark ? QColor(255, 159, 10) : QColor(255, 149, 0); }
    // Something is on.
    static QColor green(bool dark) { return dark ? QColor(48, 209, 88) : QColor(52, 199, 89); }
    // Edge Sliders' rims and their badges.
    static QColor cyan(bool dark) { return dark ? QColor(100, 210, 255) : QColor(50, 173, 230); }
    // The colour at this opacity.
    static QColor at(QColor color, double alpha) {
        color.setAlphaF(static_cast<float>(alpha));
        return color;
    }
};

} // namespace orvane
