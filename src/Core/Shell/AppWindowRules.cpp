#include "Core/Shell/AppWindowRules.hpp"

namespace orvane {

AppWindowRules AppWindowRules::of(AppWindowKind kind) {
    switch (kind) {
    case AppWindowKind::settings:
        return {"Orvane Settings", {1040, 700}, Size{840, 580}, WindowReuse::keep, true, false, "OrvaneSettings"};
    case AppWindowKind::welcome:
        return {"Welcome to Orvane", {700, 630}, Size{660, 590}, WindowReuse::keepWhileShown, true, false, "", true};
    case AppWindowKind::practice:
        return {"Orvane Practice", {740, 900}, Size{520, 560}, WindowReuse::rebuild, false, true, ""};
    case AppWindowKind::feelLab:
        return {"Orvane \u2014 Test-Spin & Feel Lab", {780, 980}, std::nullopt, WindowReuse::keep, true, true, ""};
    }
    return {};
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
