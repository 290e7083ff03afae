#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/Workspace.hpp"

#include <map>
#include <memory>
#include <set>

namespace orvane::sim {

// The simulated desktop's apps. A test adds running and installed apps, brings one to the front, quits one, and
// scripts launch failures; every request the program makes is recorded.
class SimWorkspace final : public Workspace {
public:
    // Launch completions run through `scheduler`, as the real desktop reports them later.
    explicit SimWorkspace(std::shared_ptr<Scheduler> scheduler, std::int32_t ownPID = 100);

    std::optional<RunningApp> frontmostApp() const override;
    std::vector<RunningApp> runningApps() const override { return apps_; }
    std::optional<RunningApp> app(std::int32_t pid) const override;
    std::int32_t ownPID() const override { return ownPID_; }
    bool activate(std::int32_t pid) override;
    bool hide(std::int32_t pid) override;
    bool unhide(std::int32_t pid) override;
    Connection observe(std::function<void(const WorkspaceEvent&)> handler) override;
    bool installedAppsKnown() const override { return !reading_; }
    Connection observeInstalledApps(std::function<void()> handler) const override;
    std::optional<InstalledApp> installedApp(const std::string& bundleID) const override;
    std::vector<InstalledApp> installedApps() const override;
    bool launch(const std::string& bundleID, const LaunchOptions& options,
                std::function<void(const std::string& error)> completion) override;

    // Scripting. A running app that is also installed is found by `launch`.
    void addApp(RunningApp app);
    // The user brings an app forward (observers hear of it); 0 leaves no app in front.
    void bringToFront(std::int32_t pid);
    // The notice that `pid` came to the front, sent again as a desktop may send it late, the front unchanged.
    void announceFront(std::int32_t pid) { events_.emit({WorkspaceEvent::Kind::appActivated, pid}); }
    // The app quits: it leaves the list (and the front) and observers hear of it.
    void quit(std::int32_t pid);
    void switchSpace();
    void install(InstalledApp app);
    // The installed apps are being read, as right after start: none is known until installedAppsRead().
    void readingInstalledApps() { reading_ = true; }
    // The installed apps were read: those installed are known, and observers hear of it.
    void installedAppsRead();
    // The next launches of this app fail with `error` (an empty error lets them succeed again).
    void failLaunches(const std::string& bundleID, std::string error);
    // activate() refuses every app from now on (an app without windows, a desktop that ignores the request).
    void refuseActivation(bool refuse = true) { refuseActivation_ = refuse; }

    struct Launch {
        std::string bundleID;
        LaunchOptions options;
    };
    const std::vector<Launch>& launches() const { return launches_; }
    const std::vector<std::int32_t>& activations() const { return activations_; }
    std::size_t observerCount() const { return events_.slotCount(); }
    // How many times the program asked for the app in front.
    int frontQueries() const { return frontQueries_; }

private:
    RunningApp* find(std::int32_t pid);

    std::shared_ptr<Scheduler> scheduler_;
    std::int32_t ownPID_;
    std::vector<RunningApp> apps_;
    std::int32_t frontmost_ = 0;
    mutable int frontQueries_ = 0;
    std::map<std::string, InstalledApp> installed_;
    bool reading_ = false;
    mutable Signal<> installedAppsRead_;
    std::map<std::string, std::string> launchErrors_;
    bool refuseActivation_ = false;
    std::vector<Launch> launches_;
    std::vector<std::int32_t> activations_;
    Signal<WorkspaceEvent> events_;
};

} // namespace orvane::sim
