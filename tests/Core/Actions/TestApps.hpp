#pragma once

#include "Platform/Workspace.hpp"

#include <string>

namespace orvane {

// Apps for the simulated workspace, without spelling out every field.
inline RunningApp runningApp(std::int32_t pid, std::string bundleID, std::string name = {}) {
    RunningApp app;
    app.pid = pid;
    app.bundleID = std::move(bundleID);
    app.name = std::move(name);
    return app;
}

inline InstalledApp installedApp(std::string bundleID, std::string name) {
    InstalledApp app;
    app.bundleID = std::move(bundleID);
    app.name = std::move(name);
    return app;
}

} // namespace orvane
