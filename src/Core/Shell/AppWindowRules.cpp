#include "Core/Shell/AppWindowRules.hpp"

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

Size AppWindowRules::firstSize(Size visible) const {
    // Room for a title bar and borders, which are not known before the window is first shown.
    constexpr double kFrameWidth = 16;
    constexpr double kFrameHeight = 48;
    Size size{std::min(contentSize.width, visible.width - kFrameWidth),
              std::min(contentSize.height, visible.height - kFrameHeight)};
    if (minimumSize) {
        size.width = std::max(size.width, minimumSize->width);
        size.height = std::max(size.height, minimumSize->height);
    }
    return size;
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
