#pragma once

#include <QColor>

namespace orvane {

// White and black at an opacity: the inks the Ring's glass and rims are drawn in.
struct GreyInk {
    static QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, static_cast<float>(alpha)); }
    static QColor black(double alpha) { return QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha)); }
};

} // namespace orvane
