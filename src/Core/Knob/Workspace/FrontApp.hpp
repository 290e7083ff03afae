#pragma once

#include "Platform/Workspace.hpp"

#include <cstdint>
#include <optional>

namespace orvane {

// The app in front captured when a Knob is read; writes go to it only while it stays in front.
class FrontApp {
public:
    explicit FrontApp(std::shared_ptr<Workspace> workspace) : workspace_(std::move(workspace)) {}

    // Captures the app in front now (none when no app is).
    const std::optional<RunningApp>& capture() { return app_ = workspace_->frontmostApp(); }
    const std::optional<RunningApp>& app() const { return app_; }
    // The captured app, while it is still the one in front.
    std::optional<std::int32_t> activePID() const {
        if (!app_) return std::nullopt;
        const auto front = workspace_->frontmostApp();
        if (!front || front->pid != app_->pid) return std::nullopt;
        return app_->pid;
    }
    Workspace& workspace() const { return *workspace_; }

private:
    std::shared_ptr<Workspace> workspace_;
    std::optional<RunningApp> app_;
};

} // namespace orvane
