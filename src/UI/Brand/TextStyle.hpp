#pragma once

#include <QFont>
#include <QLabel>

namespace orvane {

// The text styles our windows share: a size in points, a weight, and the secondary (dimmer) ink for notes or the
// tertiary (dimmer still) one for asides.
struct TextStyle {
    double size = 13;
    QFont::Weight weight = QFont::Normal;
    bool secondary = false;
    bool tertiary = false;

    void apply(QLabel& label) const;
};

} // namespace orvane
