#pragma once

#include <QColor>

namespace orvane {

// The colour `share` of the way from `from` to `to` (0 is `from`, 1 is `to`), alpha included: what a colour in
// motion shows between its two ends.
inline QColor mixedColor(const QColor& from, const QColor& to, double share) {
    const auto blend = [share](float a, float b) { return a + (b - a) * static_cast<float>(share); };
    return QColor::fromRgbF(blend(from.redF(), to.redF()), blend(from.greenF(), to.greenF()),
                            blend(from.blueF(), to.blueF()), blend(from.alphaF(), to.alphaF()));
}

} // namespace orvane
