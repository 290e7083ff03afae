#include "Platform/Sim/SimWorkspace.hpp"

#include <algorithm>

namespace orvane::sim {

SimWorkspace::SimWorkspace(std::shared_ptr<Scheduler> scheduler, std::int32_t ownPID)
    : scheduler_(std::move(scheduler)), ownPID_(ownPID) {}

RunningApp* SimWorkspace::find(std::int32_t pid) {
    auto it = std::find_if(apps_.begin(), apps_.end(), [&](const RunningApp& a) { return a.pid == pid; });
    return it == apps_.end() ? nullptr : &*it;
}

std::optional<RunningApp> SimWorkspace::frontmostApp() const {
    ++frontQueries_;
    return app(frontmost_);
}

std::optional<RunningApp> SimWorkspace::app(std::int32_t pid) const {
    for (const RunningApp& a : apps_) {
        if (a.pid == pid && pid != 0) return a;
    }
    return std::nullopt;
}

bool SimWorkspace::activate(std::int32_t pid) {
    activations_.push_back(pid);
    RunningApp* a = find(pid);
    if (!a || refuseActivation_) return false;
    a->isHidden = false;
    bringToFront(pid);
    return true;
}

bool SimWorkspace::hide(std::int32_t pid) {
    RunningApp* a = find(pid);
    if (!a) return false;
    a->isHidden = true;
    if (frontmost_ == pid) frontmost_ = 0;
    return true;
}

bool SimWorkspace::unhide(std::int32_t pid) {
    RunningApp* a = find(pid);
    if (!a) return false;
    a->isHidden = false;
    return true;
}

Connection SimWorkspace::observe(std::function<void(const WorkspaceEvent&)> handler) {
    return events_.connect(std::move(handler));
}

std::optional<InstalledApp> SimWorkspace::installedApp(const std::string& bundleID) const {
    auto it = installed_.find(bundleID);
    if (reading_ || it == installed_.end()) return std::nullopt;
    return it->second;
}

std::vector<InstalledApp> SimWorkspace::installedApps() const {
    std::vector<InstalledApp> result;
    if (reading_) return result;
    for (const auto& [bundleID, app] : installed_) result.push_back(app);
    return result;
}

bool SimWorkspace::launch(const std::string& bundleID, const LaunchOptions& options,
                          std::function<void(const std::string& error)> completion) {
    if (!installedApp(bundleID)) return false;
    launches_.push_back({bundleID, options});
    auto error = launchErrors_.find(bundleID);
    std::string text = error == launchErrors_.end() ? std::string() : error->second;
    if (text.empty() && !options.newInstance) {
        auto running = std::find_if(apps_.begin(), apps_.end(), [&](const RunningApp& a) { return a.bundleID == bundleID; });
        if (running != apps_.end()) activate(running->pid);
    }
    scheduler_->post([completion = std::move(completion), text = std::move(text)] {
        if (completion) completion(text);
    });
    return true;
}

void SimWorkspace::addApp(RunningApp app) { apps_.push_back(std::move(app)); }

void SimWorkspace::bringToFront(std::int32_t pid) {
    if (frontmost_ == pid) return;
    frontmost_ = pid;
    if (pid != 0) events_.emit({WorkspaceEvent::Kind::appActivated, pid});
}

void SimWorkspace::quit(std::int32_t pid) {
    auto it = std::find_if(apps_.begin(), apps_.end(), [&](const RunningApp& a) { return a.pid == pid; });
    if (it == apps_.end()) return;
    apps_.erase(it);
    if (frontmost_ == pid) frontmost_ = 0;
    events_.emit({WorkspaceEvent::Kind::appTerminated, pid});
}

void SimWorkspace::switchSpace() { events_.emit({WorkspaceEvent::Kind::spaceChanged, 0}); }

void SimWorkspace::install(InstalledApp app) {
    auto id = app.bundleID;
    installed_[id] = std::move(app);
}

Connection SimWorkspace::observeInstalledApps(std::function<void()> handler) const {
    return installedAppsRead_.connect(std::move(handler));
}

void SimWorkspace::installedAppsRead() {
    reading_ = false;
    installedAppsRead_.emit();
}

void SimWorkspace::failLaunches(const std::string& bundleID, std::string error) {
    launchErrors_[bundleID] = std::move(error);
}

} // namespace orvane::sim
