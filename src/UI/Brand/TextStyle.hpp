#pragma once

#include <QFont>
#include <QLabel>

#include <string>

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

// Keeps the label's text colour its parent's at `alpha` through every change of scheme.
void followDimmedInk(QLabel& label, float alpha);

// A line of text in `style`; one that `wraps` takes as many lines as it needs.
QLabel* styledLabel(const std::string& text, TextStyle style, bool wraps = false);

} // namespace orvane
