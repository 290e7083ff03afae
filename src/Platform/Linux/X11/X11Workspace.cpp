/*
 * Presents the processes behind the window manager's client list as running apps, and the desktop
 * entries as installed ones. Queries go from a window to its process, then to a cached identity,
 * and add the current state of the windows. A notice from the watch runs refresh(), which drops
 * stale identities, compares processes, desktop and front app with what it remembered, and emits
 * the differences. A new reading of the desktop entries takes the same path through notify().
 * Const queries fill the caches without a lock, so they and refresh() have to share a thread.
 */
#include "Platform/Linux/X11/X11Workspace.hpp"

#include "Platform/Linux/Desktop/DesktopAppIdentity.hpp"
#include "Platform/Linux/X11/X11WindowService.hpp"

#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <unistd.h>

namespace orvane::linux_platform {
namespace {

// The link to the executable may be unreadable, as for another user's process; the kernel's short
// command name, cut to 15 characters, then stands in. The result is empty when neither can be
// read.
std::string executableOf(std::int32_t pid) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    if (!error) return target.filename().string();
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// A Flatpak app runs in a cgroup scope named "app-flatpak-<app ID>-<number>.scope".
std::string flatpakIDOf(std::int32_t pid) {
    std::ifstream cgroup("/proc/" + std::to_string(pid) + "/cgroup");
    const std::string marker = "app-flatpak-";
    for (std::string line; std::getline(cgroup, line);) {
        const auto start = line.find(marker);
        if (start == std::string::npos) continue;
        const std::string rest = line.substr(start + marker.size());
        // The last hyphen ends the ID, so an ID with hyphens of its own stays whole:
        // "org.example.My-App-1234.scope" gives "org.example.My-App".
        const auto end = rest.rfind('-');
        if (end != std::string::npos && end > 0) return rest.substr(0, end);
    }
    return {};
}

// Signal 0 sends nothing and just tests the process; EPERM means it exists but belongs to someone
// else. Zero and negative numbers are ruled out first because kill() takes them as process groups.
bool processExists(std::int32_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

} // namespace

X11Workspace::X11Workspace(std::shared_ptr<X11WindowProperties> properties, std::shared_ptr<X11WindowWatch> watch,
                           std::shared_ptr<Scheduler> scheduler, std::shared_ptr<DesktopEntries> entries)
    : properties_(std::move(properties)), watch_(std::move(watch)), scheduler_(std::move(scheduler)),
      entries_(std::move(entries)) {
    // The installed apps name the running ones: a reading of them is a change to handle like the desktop's.
    entries_->whenRead([watch = std::weak_ptr<X11WindowWatch>(watch_)] {
        if (auto kept = watch.lock()) kept->notify();
    });
    identitiesRead_ = entries_->scans();
    // Noted before the front app is read: a change heard during the reading leaves the counts
    // different, and frontmostApp() then asks the server again.
    frontHeard_ = watch_->heard();
    front_ = readFront();
    // The values refresh() compares with are set before it is connected, so what is already there
    // at the start brings no events.
    if (front_) lastFront_ = front_->pid;
    lastProcesses_ = processOrder();
    lastDesktop_ = properties_->cardinal(properties_->root(), "_NET_CURRENT_DESKTOP").value_or(0);
    watchConnection_ = watch_->observe([this] { refresh(); });
}

std::optional<std::int32_t> X11Workspace::keptProcess(::Window window) const {
    // X hands a window's number out again once its client is gone: a kept process that ended is read anew.
    const auto kept = processes_.find(window);
    if (kept == processes_.end() || !processExists(kept->second)) return std::nullopt;
    return kept->second;
}

// Lists the client windows in the window manager's order, with 0 for a window that names no
// process here. Such a window is left out of the kept map, so it is asked again next time; a kept
// one costs no property reads while its process lives.
std::vector<std::pair<::Window, std::int32_t>> X11Workspace::clientProcesses() const {
    std::vector<std::pair<::Window, std::int32_t>> result;
    std::map<::Window, std::int32_t> known;
    for (::Window window : properties_->windowList(properties_->root(), "_NET_CLIENT_LIST")) {
        const auto kept = keptProcess(window);
        const std::int32_t pid = kept ? *kept : X11WindowService::processOf(*properties_, window);
        if (pid > 0) known.emplace(window, pid);
        result.emplace_back(window, pid);
    }
    processes_ = std::move(known); // windows no longer listed are forgotten
    return result;
}

std::map<std::int32_t, std::vector<::Window>> X11Workspace::windowsByProcess() const {
    std::map<std::int32_t, std::vector<::Window>> result;
    for (const auto& [window, pid] : clientProcesses()) {
        if (pid > 0) result[pid].push_back(window);
    }
    return result;
}

// Orders the processes by their first window in the client list: windows of 7, 9, 7 give 7, 9.
std::vector<std::int32_t> X11Workspace::processOrder() const {
    std::vector<std::int32_t> order;
    for (const auto& [window, pid] : clientProcesses()) {
        if (pid > 0 && std::find(order.begin(), order.end(), pid) == order.end()) order.push_back(pid);
    }
    return order;
}

// Names the app of a process from its windows, its cgroup and its executable, and keeps the answer
// until refresh() erases it. While an answer is kept, `windows` is not looked at. The returned
// reference points into the map and lasts until that entry is erased.
const X11Workspace::Identity& X11Workspace::identity(std::int32_t pid, const std::vector<::Window>& windows) const {
    auto cached = identities_.find(pid);
    if (cached != identities_.end()) return cached->second;
    AppTraits traits;
    for (::Window window : windows) {
        if (traits.applicationID.empty()) traits.applicationID = properties_->text(window, "_GTK_APPLICATION_ID");
        // Instance and class are taken together from the first window that has either, so they
        // don't mix two windows.
        if (traits.windowClass.empty() && traits.windowInstance.empty()) {
            std::tie(traits.windowInstance, traits.windowClass) = properties_->windowClass(window);
        }
    }
    const std::string flatpak = flatpakIDOf(pid);
    // An ID set on a window goes before the one from the cgroup.
    if (traits.applicationID.empty()) traits.applicationID = flatpak;
    traits.executable = executableOf(pid);
    Identity identity;
    if (auto entry = entries_->match(traits)) {
        identity = {entry->bundleID, entry->name, entry->icon, entry->location};
    } else if (!flatpak.empty()) {
        // Without a matching desktop entry, the Flatpak ID is preferred to the window class as the
        // source of the bundle ID.
        identity.bundleID = DesktopAppIdentity::fromDesktopID(flatpak);
    } else {
        identity.bundleID = DesktopAppIdentity::fromWindowClass(
            !traits.windowClass.empty() ? traits.windowClass : traits.windowInstance);
    }
    // Also covers a matched entry that has no name.
    if (identity.name.empty()) identity.name = !traits.windowClass.empty() ? traits.windowClass : traits.windowInstance;
    return identities_.emplace(pid, std::move(identity)).first->second;
}

// Combines the kept identity with window state read anew on each call, so minimizing shows up
// without the identity being dropped.
RunningApp X11Workspace::describe(std::int32_t pid, const std::vector<::Window>& windows) const {
    const Identity& id = identity(pid, windows);
    RunningApp app;
    app.pid = pid;
    app.bundleID = id.bundleID;
    app.name = id.name;
    app.icon = id.icon;
    app.bundleLocation = id.location;
    bool ordinary = false;
    bool allMinimized = true;
    for (::Window window : windows) {
        const auto types = properties_->atomList(window, "_NET_WM_WINDOW_TYPE");
        const bool normalType = types.empty() || types.front() == properties_->atom("_NET_WM_WINDOW_TYPE_NORMAL") ||
                                types.front() == properties_->atom("_NET_WM_WINDOW_TYPE_DIALOG");
        // Docks, menus and windows kept off the taskbar neither make an app regular nor count
        // towards its being hidden.
        if (!normalType || properties_->hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR")) continue;
        ordinary = true;
        allMinimized = allMinimized && properties_->hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN");
    }
    app.policy = ordinary ? AppActivationPolicy::regular : AppActivationPolicy::accessory;
    // `allMinimized` is still true when no ordinary window was found, so `ordinary` must hold as
    // well: an app with just a dock window is an accessory and not hidden.
    app.isHidden = ordinary && allMinimized;
    return app;
}

std::optional<RunningApp> X11Workspace::frontmostApp() const {
    // A change the server sent that refresh() has not handled yet may concern the app in front, even while other
    // listeners of the same notice run before it: then the server is asked.
    if (properties_->connection().behind() || watch_->heard() != frontHeard_) return readFront();
    // The process may have ended before the window manager named another active window.
    if (front_ && !processExists(front_->pid)) return std::nullopt;
    return front_;
}

// Asks the server which window is active and describes its app. Nothing is returned when no window
// is active, when the window names no process here, or when app() finds no live process with a
// listed window.
std::optional<RunningApp> X11Workspace::readFront() const {
    const auto active = properties_->windowList(properties_->root(), "_NET_ACTIVE_WINDOW");
    if (active.empty() || active.front() == None) return std::nullopt;
    const auto kept = keptProcess(active.front());
    const std::int32_t pid = kept ? *kept : X11WindowService::processOf(*properties_, active.front());
    if (pid <= 0) return std::nullopt;
    return app(pid);
}

std::vector<RunningApp> X11Workspace::runningApps() const {
    const auto byProcess = windowsByProcess();
    std::vector<RunningApp> apps;
    for (std::int32_t pid : processOrder()) {
        if (processExists(pid)) apps.push_back(describe(pid, byProcess.at(pid)));
    }
    return apps;
}

std::optional<RunningApp> X11Workspace::app(std::int32_t pid) const {
    if (!processExists(pid)) return std::nullopt;
    const auto byProcess = windowsByProcess();
    auto it = byProcess.find(pid);
    if (it == byProcess.end()) return std::nullopt;
    return describe(pid, it->second);
}

std::int32_t X11Workspace::ownPID() const { return std::int32_t(::getpid()); }

// Goes through the stacking order from the top. The first window that is not minimized wins;
// failing that, the topmost minimized one is returned, so activate() can still bring back an app
// that is fully minimized.
std::optional<::Window> X11Workspace::frontWindow(std::int32_t pid) const {
    if (pid <= 0) return std::nullopt;
    std::optional<::Window> minimized;
    auto stacking = properties_->windowList(properties_->root(), "_NET_CLIENT_LIST_STACKING");
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        if (X11WindowService::processOf(*properties_, *it) != pid) continue;
        if (!properties_->hasAtom(*it, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN")) return *it;
        if (!minimized) minimized = *it;
    }
    return minimized;
}

// True means the request was sent, not that the window manager has granted it. The request also
// names the window active until now.
bool X11Workspace::activate(std::int32_t pid) {
    auto window = frontWindow(pid);
    if (!window) return false;
    const auto active = properties_->windowList(properties_->root(), "_NET_ACTIVE_WINDOW");
    properties_->sendToWindowManager(*window, "_NET_ACTIVE_WINDOW",
                                     {X11WindowProperties::kSourcePager, CurrentTime,
                                      long(active.empty() ? None : active.front()), 0, 0});
    return true;
}

bool X11Workspace::hide(std::int32_t pid) {
    const auto byProcess = windowsByProcess();
    auto it = byProcess.find(pid);
    if (it == byProcess.end()) return false;
    for (::Window window : it->second) XIconifyWindow(properties_->display(), window, DefaultScreen(properties_->display()));
    // Xlib buffers requests; without the flush the windows might stay up until something else
    // writes to the connection.
    properties_->connection().flush();
    return true;
}

bool X11Workspace::unhide(std::int32_t pid) {
    const auto byProcess = windowsByProcess();
    auto it = byProcess.find(pid);
    if (it == byProcess.end()) return false;
    // Mapping an iconic window asks the window manager to restore it (ICCCM), without a focus request.
    properties_->connection().checked([&] {
        for (::Window window : it->second) {
            if (properties_->hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN")) XMapWindow(properties_->display(), window);
        }
    });
    return true;
}

Connection X11Workspace::observe(std::function<void(const WorkspaceEvent&)> handler) {
    return events_.connect(std::move(handler));
}

namespace {

InstalledApp installedFrom(const DesktopEntry& entry) {
    return InstalledApp{entry.bundleID, entry.name, entry.icon, entry.location};
}

} // namespace

// refresh() emits this signal once it sees that the entries were read again.
Connection X11Workspace::observeInstalledApps(std::function<void()> handler) const {
    return installedAppsRead_.connect(std::move(handler));
}

std::optional<InstalledApp> X11Workspace::installedApp(const std::string& bundleID) const {
    auto entry = entries_->find(bundleID);
    if (!entry) return std::nullopt;
    return installedFrom(*entry);
}

std::vector<InstalledApp> X11Workspace::installedApps() const {
    std::vector<InstalledApp> result;
    for (const auto& entry : entries_->all()) result.push_back(installedFrom(entry));
    return result;
}

// False means just that no entry has this bundle ID. Later failures reach `completion` as text,
// and an empty text means success.
bool X11Workspace::launch(const std::string& bundleID, const LaunchOptions& options,
                          std::function<void(const std::string& error)> completion) {
    auto entry = entries_->find(bundleID);
    if (!entry) return false;
    std::string error;
    bool broughtForward = false;
    // A new instance or arguments need a real start, since an app brought forward would receive
    // neither.
    if (!options.newInstance && options.arguments.empty()) {
        for (const RunningApp& running : runningApps()) {
            // A running app with no window to activate does not end the search; if none can be
            // activated, the entry is launched.
            if (running.bundleID == bundleID && activate(running.pid)) {
                broughtForward = true;
                break;
            }
        }
    }
    if (!broughtForward) {
        // Under way, the launch answers on the main thread itself.
        error = entries_->launch(*entry, options.arguments, [completion](const std::string& failure) {
            if (completion) completion(failure);
        });
        if (error.empty()) return true;
    }
    // Posted rather than called here, so the caller has its return value before the answer comes.
    scheduler_->post([completion = std::move(completion), error = std::move(error)] {
        if (completion) completion(error);
    });
    return true;
}

void X11Workspace::refresh() {
    const unsigned heard = watch_->heard(); // before anything is read: a change heard meanwhile is handled again
    std::vector<WorkspaceEvent> events;
    // The installed apps read anew name every app again; a window's class tells its app, so the app of a window
    // that changed it is named again.
    const int readings = entries_->scans();
    const bool read = readings != identitiesRead_;
    if (read) {
        identities_.clear();
        identitiesRead_ = readings;
    }
    // Done before the front app is read below, which would otherwise describe it with the old
    // identity.
    for (::Window window : watch_->takeReclassed()) {
        if (const auto pid = keptProcess(window)) identities_.erase(*pid);
    }
    const auto processes = processOrder();
    for (std::int32_t pid : lastProcesses_) {
        // An app counts as terminated once it has no listed window, even if its process still
        // runs.
        if (std::find(processes.begin(), processes.end(), pid) == processes.end()) {
            // The system may give the number to another process, which must not inherit this name.
            identities_.erase(pid);
            events.push_back({WorkspaceEvent::Kind::appTerminated, pid});
        }
    }
    lastProcesses_ = processes;
    const auto desktop = properties_->cardinal(properties_->root(), "_NET_CURRENT_DESKTOP").value_or(0);
    if (desktop != lastDesktop_) {
        lastDesktop_ = desktop;
        events.push_back({WorkspaceEvent::Kind::spaceChanged, 0});
    }
    // Replaced even when the process is the same, as its name or hidden state may have changed;
    // the event below depends on the process alone.
    front_ = readFront();
    frontHeard_ = heard;
    const std::int32_t frontPID = front_ ? front_->pid : 0;
    if (frontPID != lastFront_) {
        lastFront_ = frontPID;
        // Losing the front app is remembered without an event, so the same app coming back is
        // reported: 42, none, 42 gives a second activation.
        if (frontPID != 0) events.push_back({WorkspaceEvent::Kind::appActivated, frontPID});
    }
    // Emitted after the remembered state is updated, so a handler that asks for the front app gets
    // the one just read.
    for (const WorkspaceEvent& event : events) events_.emit(event);
    if (read) installedAppsRead_.emit();
}

} // namespace orvane::linux_platform
