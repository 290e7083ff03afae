#pragma once

#include "Platform/Workspace.hpp"

namespace orvane::linux_platform {

// Stands in without a desktop to ask: no app is running or in front, and nothing can be activated or launched.
class UnavailableWorkspace final : public Workspace {
public:
    std::optional<RunningApp> frontmostApp() const override { return std::nullopt; }
    std::vector<RunningApp> runningApps() const override { return {}; }
    std::optional<RunningApp> app(std::int32_t) const override { return std::nullopt; }
    std::int32_t ownPID() const override;
    bool activate(std::int32_t) override { return false; }
    bool hide(std::int32_t) override { return false; }
    bool unhide(std::int32_t) override { return false; }
    [[nodiscard]] Connection observe(std::function<void(const WorkspaceEvent&)>) override { return {}; }
    std::optional<InstalledApp> installedApp(const std::string&) const override { return std::nullopt; }
    std::vector<InstalledApp> installedApps() const override { return {}; }
    bool launch(const std::string&, const LaunchOptions&, std::function<void(const std::string&)>) override {
        return false;
    }
};

} // namespace orvane::linux_platform
