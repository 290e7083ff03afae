#pragma once

#include "Base/Support/Signal.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// How an app shows itself on the desktop.
enum class AppActivationPolicy {
    regular,   // ordinary windows in the task switcher and panel
    accessory, // only utility, dock or skip-taskbar windows
    prohibited // no windows of its own
};

// One running app as the workspace sees it at the moment of the call. Apps are named by reverse-DNS
// identifiers ("org.mozilla.firefox"); an app whose identity cannot be told has an empty `bundleID`.
struct RunningApp {
    std::int32_t pid = 0;
    std::string bundleID;
    // The user-visible name; empty when the app has none.
    std::string name;
    // The app's icon: a theme icon name or an absolute image path; empty when it has none.
    std::string icon;
    // Where the app is installed (its desktop entry); empty when it is not known.
    std::filesystem::path bundleLocation;
    AppActivationPolicy policy = AppActivationPolicy::regular;
    // Every ordinary window of the app is minimized.
    bool isHidden = false;

    friend bool operator==(const RunningApp&, const RunningApp&) = default;
};

// An app installed on the machine that can be launched by its identifier.
struct InstalledApp {
    std::string bundleID;
    std::string name;
    std::string icon;
    std::filesystem::path location;

    friend bool operator==(const InstalledApp&, const InstalledApp&) = default;
};

struct LaunchOptions {
    // Handed to the app one by one (files or links it should open); never joined into a command line.
    std::vector<std::string> arguments;
    // Start another process even when the app runs already; otherwise a running app is brought forward.
    bool newInstance = false;
};

// What the workspace reports, on the main thread.
struct WorkspaceEvent {
    enum class Kind {
        appActivated,  // another app came to the front (`pid` is the new frontmost app)
        appTerminated, // an app went away (`pid` is the app that quit)
        spaceChanged   // the user switched to another virtual desktop
    };
    Kind kind = Kind::appActivated;
    std::int32_t pid = 0;

    friend bool operator==(const WorkspaceEvent&, const WorkspaceEvent&) = default;
};

// The apps on the desktop: which one is in front, which ones run, bringing one forward or hiding it, and finding
// and launching installed apps. Main thread only.
class Workspace {
public:
    virtual ~Workspace() = default;

    // The app whose window has the keyboard focus; none when no app is in front (or its process is unknown).
    virtual std::optional<RunningApp> frontmostApp() const = 0;
    // Every app with a window on the desktop, in a stable order (the order they appeared in).
    virtual std::vector<RunningApp> runningApps() const = 0;
    // The app with this process, while it still runs.
    virtual std::optional<RunningApp> app(std::int32_t pid) const = 0;
    // This program's own process.
    virtual std::int32_t ownPID() const = 0;

    // Brings the app's front window forward and gives it the focus (restoring it when minimized). False when the
    // app has no window to bring forward.
    virtual bool activate(std::int32_t pid) = 0;
    // Minimizes every window of the app; false when it has none.
    virtual bool hide(std::int32_t pid) = 0;
    // Restores the app's minimized windows without moving the focus.
    virtual bool unhide(std::int32_t pid) = 0;

    // The handler runs on the main thread for as long as the connection lives.
    [[nodiscard]] virtual Connection observe(std::function<void(const WorkspaceEvent&)> handler) = 0;

    // Whether the installed apps are known. Right after start they may still be being read: until the reading lands
    // (or fails) no app counts as installed.
    virtual bool installedAppsKnown() const { return true; }
    // The handler runs on the main thread each time the installed apps were read, the first reading included, for as
    // long as the connection lives.
    [[nodiscard]] virtual Connection observeInstalledApps(std::function<void()> handler) const {
        (void)handler;
        return {};
    }
    // Runs `then` at once when the installed apps are known, else once on the main thread when they first are.
    void whenInstalledAppsKnown(std::function<void()> then) const {
        if (installedAppsKnown()) return then();
        auto once = std::make_shared<Connection>();
        *once = observeInstalledApps([once, then = std::move(then)] {
            once->disconnect();
            then();
        });
    }
    // The installed app with this identifier, or none ("App not installed").
    virtual std::optional<InstalledApp> installedApp(const std::string& bundleID) const = 0;
    // Every installed app a user can start, read afresh, in no particular order; an identifier may repeat.
    virtual std::vector<InstalledApp> installedApps() const = 0;
    // Starts the app (or brings it forward, see LaunchOptions). False when no installed app has the identifier;
    // otherwise the launch is under way and `completion` later runs once on the main thread with the error text,
    // empty when the app started.
    virtual bool launch(const std::string& bundleID, const LaunchOptions& options,
                        std::function<void(const std::string& error)> completion) = 0;
};

} // namespace orvane
