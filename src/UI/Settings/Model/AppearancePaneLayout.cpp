/*
 * Works out the preview's place, its side and the Ring's scale from plain numbers.
 */
#include "UI/Settings/Model/AppearancePaneLayout.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

std::string percent(double fraction) { return std::to_string(std::llround(fraction * 100)) + "%"; }

} // namespace

AppearancePaneLayout AppearancePaneLayout::make(double paneWidth, double neededWidth) {
    // A pane 800 wide leaves 800 - 76 - 410 = 314, a preview beside; 700 leaves 214, under the
    // minimum, so it goes on top.
    const double available = paneWidth - marginWidth - std::max(contentWidth, neededWidth);
    if (available >= minimumBesideSide) return {std::round(std::min(available, maximumBesideSide)), false};
    return {onTopSide, true};
}

double AppearancePaneLayout::previewScale(double side, double size) {
    // On a side of 350, size 1 gives about 0.65, while size 1.2 would give 0.78 and is held at
    // 0.7.
    return std::min(std::min(side / 540, 0.72) * size, side / 500);
}

std::string AppearancePaneLayout::liveText(double scale, double size) { return percent(scale / size) + " live"; }

std::string AppearancePaneLayout::sizeText(double size) { return percent(size); }

} // namespace orvane
