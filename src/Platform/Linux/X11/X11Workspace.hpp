#pragma once

#include "Platform/Linux/Desktop/DesktopEntries.hpp"
#include "Platform/Linux/X11/X11WindowWatch.hpp"
#include "Platform/Workspace.hpp"

#include <map>
#include <memory>
#include <optional>

namespace orvane::linux_platform {

// The apps of an X desktop: an app is a process with top-level windows (by their _NET_WM_PID), named after the
// desktop entry that describes it (toolkit app ID, Flatpak ID, StartupWMClass, entry name or program), else after
// its window class. Launching goes through desktop entries, never a shell. The app in front is kept, read again
// whenever the desktop reports a change, so asking for it costs no round trip.
class X11Workspace final : public Workspace {
public:
    X11Workspace(std::shared_ptr<X11WindowProperties> properties, std::shared_ptr<X11WindowWatch> watch,
                 std::shared_ptr<Scheduler> scheduler, std::shared_ptr<DesktopEntries> entries);

    std::optional<RunningApp> frontmostApp() const override;
    std::vector<RunningApp> runningApps() const override;
    std::optional<RunningApp> app(std::int32_t pid) const override;
    std::int32_t ownPID() const override;
    bool activate(std::int32_t pid) override;
    bool hide(std::int32_t pid) override;
    bool unhide(std::int32_t pid) override;
    Connection observe(std::function<void(const WorkspaceEvent&)> handler) override;
    bool installedAppsKnown() const override { return entries_->known(); }
    Connection observeInstalledApps(std::function<void()> handler) const override;
    std::optional<InstalledApp> installedApp(const std::string& bundleID) const override;
    std::vector<InstalledApp> installedApps() const override;
    bool launch(const std::string& bundleID, const LaunchOptions& options,
                std::function<void(const std::string& error)> completion) override;

private:
    struct Identity {
        std::string bundleID;
        std::string name;
        std::string icon;
        std::filesystem::path location;
    };
    // The app's windows in the window list's order.
    std::map<std::int32_t, std::vector<::Window>> windowsByProcess() const;
    std::vector<std::int32_t> processOrder() const;
    // The window list with each window's process (0: none of this machine's), in the list's order.
    std::vector<std::pair<::Window, std::int32_t>> clientProcesses() const;
    std::optional<std::int32_t> keptProcess(::Window window) const;
    RunningApp describe(std::int32_t pid, const std::vector<::Window>& windows) const;
    const Identity& identity(std::int32_t pid, const std::vector<::Window>& windows) const;
    std::optional<::Window> frontWindow(std::int32_t pid) const;
    // The app in front as the server tells it now.
    std::optional<RunningApp> readFront() const;
    void refresh();

    std::shared_ptr<X11WindowProperties> properties_;
    std::shared_ptr<X11WindowWatch> watch_;
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<DesktopEntries> entries_;
    mutable std::map<std::int32_t, Identity> identities_;
    int identitiesRead_ = 0; // the installed apps' reading they were named from
    // The process of each listed window that has one: a window keeps its process for its life, and reading it takes
    // two round trips a window, on every Ring opening.
    mutable std::map<::Window, std::int32_t> processes_;
    Signal<WorkspaceEvent> events_;
    mutable Signal<> installedAppsRead_;
    Connection watchConnection_;
    std::optional<RunningApp> front_;
    unsigned frontHeard_ = 0; // the watch's count of changes heard when front_ was read
    std::int32_t lastFront_ = 0;
    std::vector<std::int32_t> lastProcesses_;
    unsigned long lastDesktop_ = 0;
};

} // namespace orvane::linux_platform
