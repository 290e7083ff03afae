/*
 * Derives the mascot's drawing values. Shadow lengths grow with size above a minimum: at size 20
 * the radius is 2, not 1.4. Dark keeps the offset at 0.
 */
#include "UI/Brand/WubbetLook.hpp"

#include <algorithm>

namespace orvane {

WubbetLook WubbetLook::make(double size, bool asleep, bool dark) {
    WubbetLook look;
    look.shadowRadius = std::max(0.07 * size, 2.0);
    if (dark) {
        look.shadowWhite = 1;
        look.shadowOpacity = asleep ? 0.05 : 0.14;
    } else {
        look.shadowOpacity = asleep ? 0.06 : 0.16;
        look.shadowOffsetY = std::max(0.03 * size, 1.0);
    }
    look.saturation = asleep ? 0 : 1;
    look.opacity = asleep ? 0.5 : 1;
    return look;
}

} // namespace orvane
