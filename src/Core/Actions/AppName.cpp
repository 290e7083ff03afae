/*
 * Falls back to the identifier for a null workspace, an unknown app or an empty name.
 */
#include "Core/Actions/AppName.hpp"

namespace orvane {

std::string appName(const Workspace* workspace, const std::string& bundleID) {
    if (!workspace) return bundleID;
    const auto app = workspace->installedApp(bundleID);
    if (!app || app->name.empty()) return bundleID;
    return app->name;
}

} // namespace orvane
