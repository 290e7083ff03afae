/*
 * Turns the model's current values into a plain look and holds the formulas for the capsule's
 * scale and the bar's fill. make() keeps no state between calls, so a look made earlier doesn't
 * follow later changes of the model.
 */
#include "UI/Edge/EdgeHUDLook.hpp"

#include <algorithm>
#include <cctype>

namespace orvane {

EdgeHUDLook EdgeHUDLook::make(const EdgeHUDModel& model) {
    EdgeHUDLook look;
    const auto& note = model.note.get();
    const auto& unavailable = model.unavailable.get();
    const auto& progress = model.progress.get();
    look.isSubZero = note == EdgeHUDModel::subZero;
    look.accent = look.isSubZero ? ice : white;
    look.symbolColor = look.isSubZero ? ice : Color{1, 1, 1, 0.95};
    look.symbol = model.symbol.get();
    look.valueText = model.valueText.get();
    look.growsFromRight = model.side.get() == EdgeSide::right;
    // A reason wins over progress: with both set, the reason shows, and `progress` and
    // `showsCaption` keep their defaults.
    if (unavailable) {
        look.middle = Middle::unavailable;
        look.unavailableText = *unavailable;
    } else if (progress) {
        look.middle = Middle::bar;
        look.showsCaption = true;
        look.progress = std::clamp(*progress, 0.0, 1.0);
    } else {
        look.middle = Middle::number;
    }
    if (note && !unavailable) {
        std::string upper = *note;
        // toupper is undefined for negative char values, hence the unsigned char.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        look.note = upper;
    }
    look.accessibilityLabel = model.title.get() + " " + (unavailable ? *unavailable : look.valueText);
    return look;
}

double EdgeHUDLook::scale(double presented, bool reduceMotion) {
    if (reduceMotion) return 1;
    return hiddenScale + (1 - hiddenScale) * presented;
}

double EdgeHUDLook::fillHeight(double progress, double available) {
    // In a 100-point track, 0.5 fills 50, while 0.03 gives 3 and is raised to 7.
    return std::max(progress * available, minimumFill);
}

} // namespace orvane
