/*
 * Holds the settings of the program's windows and does the arithmetic that fits one to a screen.
 * Sizes and frames passed in and out describe the content alone; kFrameAllowance is taken off or
 * added on where the whole window counts. fittedFrame() builds on fittedSize() for the size and on
 * FeelLabWindowLayout::fit for the position.
 */
#include "Core/Shell/AppWindowRules.hpp"

#include "Core/Shell/FeelLabWindowLayout.hpp"

#include <algorithm>

namespace orvane {

AppWindowRules AppWindowRules::of(AppWindowKind kind) {
    switch (kind) {
    case AppWindowKind::settings:
        return {"Orvane Settings", {1040, 700}, Size{840, 580}, WindowReuse::keep, true, false, "OrvaneSettings",
                false, true};
    case AppWindowKind::welcome:
        return {"Welcome to Orvane", {700, 630}, Size{660, 590}, WindowReuse::keepWhileShown, true, false, "", true};
    case AppWindowKind::practice:
        return {"Orvane Practice", {740, 900}, Size{520, 560}, WindowReuse::rebuild, false, true, ""};
    case AppWindowKind::feelLab:
        return {"Orvane \u2014 Test-Spin & Feel Lab", {780, 980}, std::nullopt, WindowReuse::keep, true, true, ""};
    }
    return {};
}

Size AppWindowRules::fittedSize(Size wanted, Size visible) const {
    Size size{std::min(wanted.width, visible.width - kFrameAllowance.width),
              std::min(wanted.height, visible.height - kFrameAllowance.height)};
    // The minimum is applied last and so wins over the screen: practice at 740 by 900 on an 800 by
    // 600 area shrinks to 552 high, then goes back up to 560.
    if (minimumSize) {
        size.width = std::max(size.width, minimumSize->width);
        size.height = std::max(size.height, minimumSize->height);
    }
    return size;
}

Size AppWindowRules::firstSize(Size visible) const { return fittedSize(contentSize, visible); }

Rect AppWindowRules::fittedFrame(const Rect& frame, const Rect& visible) const {
    const Size size = fittedSize({frame.width, frame.height}, {visible.width, visible.height});
    // The whole window: borders of half the allowance's width at the sides and below, the title bar above.
    const double side = kFrameAllowance.width / 2;
    // An allowance of 16 by 48 gives 8 at each side and below, and 40 above.
    const double top = kFrameAllowance.height - side;
    const Rect window{{frame.origin.x - side, frame.origin.y - top}, size.width + kFrameAllowance.width,
                      size.height + kFrameAllowance.height};
    // Only the position is used: when the minimum size exceeds the area, fit() returns a smaller
    // size that must not replace the content's.
    const Rect placed = FeelLabWindowLayout::fit(window, visible);
    return {{placed.origin.x + side, placed.origin.y + top}, size.width, size.height};
}

bool AppWindowRules::mustBuild(WindowReuse reuse, bool exists, bool shownOrMinimized) {
    if (!exists) return true;
    switch (reuse) {
    case WindowReuse::keep:
        return false;
    case WindowReuse::keepWhileShown:
        return !shownOrMinimized;
    case WindowReuse::rebuild:
        return true;
    }
    return true;
}

} // namespace orvane
