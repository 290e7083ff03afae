/*
 * Turns the installed apps into the chooser's list and narrows that list by a search. The
 * workspace overload only converts its entries and leaves filtering and sorting to the other one.
 */
#include "UI/Settings/Model/AppChooserModel.hpp"

#include "Base/Support/Text.hpp"
#include "Core/Ring/RingAction.hpp"
#include "Platform/Workspace.hpp"

#include <algorithm>
#include <set>

namespace orvane {

std::vector<AppChooserModel::Choice> AppChooserModel::choices(const std::vector<Choice>& installed) {
    std::vector<Choice> result;
    std::set<std::string> seen;
    for (const auto& app : installed) {
        // The order matters little for the result but keeps invalid identifiers out of the set;
        // insert reports false for one already seen, so the first entry wins.
        if (!RingAction::app(app.bundleID).isValid() || !seen.insert(app.bundleID).second) continue;
        result.push_back(app);
    }
    // Stable, so names equal once folded, such as "Maps" and "maps", keep their installed order.
    std::stable_sort(result.begin(), result.end(), [](const Choice& a, const Choice& b) {
        return text::folded(a.name) < text::folded(b.name);
    });
    return result;
}

std::vector<AppChooserModel::Choice> AppChooserModel::choices(const Workspace& workspace) {
    std::vector<Choice> installed;
    for (const auto& app : workspace.installedApps()) installed.push_back({app.bundleID, app.name, app.icon});
    return choices(installed);
}

std::vector<AppChooserModel::Choice> AppChooserModel::matching(const std::vector<Choice>& choices,
                                                               std::string_view search) {
    std::vector<Choice> result;
    for (const auto& choice : choices) {
        if (text::containsFolded(choice.name, search) || text::containsFolded(choice.bundleID, search)) {
            result.push_back(choice);
        }
    }
    return result;
}

} // namespace orvane
