#include "Platform/Linux/X11/X11WindowService.hpp"

#include "Platform/Linux/X11/X11ScreenService.hpp"

#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace orvane::linux_platform {
namespace {

constexpr long kAbove = 0;
constexpr long kBelow = 1;

// A window manager takes a new frame in a few milliseconds; one that does not answer within this time refused.
constexpr auto kFrameWait = std::chrono::milliseconds(300);
// How long a window manager that places windows relative to a sibling takes at most.
constexpr auto kRestackWait = std::chrono::milliseconds(100);
// _NET_WM_STATE actions.
constexpr long kStateRemove = 0;

std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// Polls `condition` until it holds or `limit` passed: the window manager answers requests on its own time.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    return true;
}

bool isMinimized(X11WindowProperties& p, ::Window window) {
    return p.hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN");
}

bool isMaximized(X11WindowProperties& p, ::Window window) {
    return p.hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") ||
           p.hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

// Asks the window manager to give the window the outer frame `target`. Runs off the main thread: a maximized window
// first gives that up, and its decorations (and so the client size that makes the frame) are known only once the
// manager has handled that.
void moveResize(X11WindowProperties& p, ::Window window, const XRect& target) {
    if (isMaximized(p, window)) {
        const auto maximizedExtents = p.frameExtents(window);
        p.sendToWindowManager(window, "_NET_WM_STATE",
                              {kStateRemove, long(p.atom("_NET_WM_STATE_MAXIMIZED_VERT")),
                               long(p.atom("_NET_WM_STATE_MAXIMIZED_HORZ")), X11WindowProperties::kSourcePager, 0});
        (void)waitUntil([&] { return !isMaximized(p, window); }, kFrameWait);
        // The manager may publish the decorations it puts back after the state: wait briefly for them (one that
        // draws the same decorations either way never changes them).
        (void)waitUntil([&] { return p.frameExtents(window) != maximizedExtents; }, kRestackWait);
    }
    const auto [left, right, top, bottom] = p.frameExtents(window);
    // North-west gravity: the position is where the outer frame's top-left corner goes; the size is the client's.
    const long flags = NorthWestGravity | (0xF << 8) | (X11WindowProperties::kSourcePager << 12);
    p.sendToWindowManager(window, "_NET_MOVERESIZE_WINDOW",
                          {flags, target.x, target.y, std::max(1L, target.width - left - right),
                           std::max(1L, target.height - top - bottom)});
}

bool isDirectlyBelow(X11WindowProperties& p, ::Window window, ::Window sibling) {
    const auto stacking = p.windowList(p.root(), "_NET_CLIENT_LIST_STACKING");
    const auto above = std::find(stacking.begin(), stacking.end(), sibling);
    return above != stacking.end() && above != stacking.begin() && *(above - 1) == window;
}

// Whether the window manager has taken the window on and shown it: it lists a window it takes on before it maps it.
bool isTakenOn(X11WindowProperties& p, ::Window window) {
    const auto stacking = p.windowList(p.root(), "_NET_CLIENT_LIST_STACKING");
    return std::find(stacking.begin(), stacking.end(), window) != stacking.end() && p.isViewable(window);
}

// Asks the window manager to place `window` directly below `sibling` and waits until it is there; false when it did
// not get there in time. Runs off the main thread. `siblingsIgnored` is learnt on the way.
bool restack(X11WindowProperties& p, std::atomic<bool>& siblingsIgnored, ::Window window, ::Window sibling) {
    const auto placed = [&] { return isDirectlyBelow(p, window, sibling); };
    // A window just shown (its map request may still wait in another connection) is taken on by the window manager
    // in its own time, which raises it as it does: a request made before would be lost, or undone by the raise, and
    // the order would look right while the window is not yet on screen. It is placed once taken on.
    if (!waitUntil([&] { return isTakenOn(p, window); }, kFrameWait)) return false;
    if (placed()) return true;
    if (!siblingsIgnored) {
        p.sendToWindowManager(window, "_NET_RESTACK_WINDOW",
                              {X11WindowProperties::kSourcePager, long(sibling), kBelow, 0, 0});
        if (waitUntil(placed, kRestackWait)) return true;
        // Some window managers (openbox) lower the window to the bottom instead; remember it and stack by raising.
        siblingsIgnored = true;
    }
    // The window to the top of its layer, then the sibling above it.
    p.sendToWindowManager(window, "_NET_RESTACK_WINDOW", {X11WindowProperties::kSourcePager, None, kAbove, 0, 0});
    p.sendToWindowManager(sibling, "_NET_RESTACK_WINDOW", {X11WindowProperties::kSourcePager, None, kAbove, 0, 0});
    return waitUntil(placed, kFrameWait);
}

} // namespace

struct X11WindowService::Watched {
    struct State {
        std::int32_t pid = 0;
        bool minimized = false;
    };
    std::map<std::int32_t, std::shared_ptr<Signal<WindowEvent>>> signals;
    std::map<::Window, State> windows;
    ::Window active = None;
    bool primed = false; // a first look was taken since the first watcher came
};

std::int32_t X11WindowService::processOf(X11WindowProperties& properties, ::Window window) {
    const auto pid = properties.cardinal(window, "_NET_WM_PID");
    if (!pid || *pid == 0 || *pid > 0x7fffffff) return 0;
    // A client from another machine names a process there.
    const std::string machine = properties.text(window, "WM_CLIENT_MACHINE");
    if (!machine.empty() && machine != hostName()) return 0;
    return std::int32_t(*pid);
}

WindowInfo X11WindowService::describe(X11WindowProperties& p, ::Window window, const X11Coordinates& coordinates) {
    WindowInfo info;
    info.id = window;
    info.pid = processOf(p, window);
    if (auto outer = p.outerFrame(window)) info.frame = coordinates.toModel(*outer);
    if (p.hasAtom(window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DESKTOP") ||
        p.hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_BELOW")) {
        info.layer = -1;
    } else if (p.hasAtom(window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK") ||
               p.hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE")) {
        info.layer = 1;
    }
    if (auto opacity = p.cardinal(window, "_NET_WM_WINDOW_OPACITY")) info.alpha = double(*opacity) / 0xffffffffu;
    info.isMinimized = isMinimized(p, window);
    info.isOnScreen = !info.isMinimized && p.isViewable(window);
    return info;
}

X11WindowService::X11WindowService(std::shared_ptr<X11WindowProperties> properties,
                                   std::shared_ptr<X11WindowWatch> watch, std::shared_ptr<SerialQueue> requests)
    : properties_(std::move(properties)), watch_(std::move(watch)), watched_(std::make_shared<Watched>()),
      requests_(requests ? std::move(requests)
                         : std::make_shared<ThreadSerialQueue>("app.orvane.X11WindowService.requests")) {
    std::weak_ptr<Watched> weak = watched_;
    watchConnection_ = watch_->observe([this, weak] {
        if (weak.lock()) refresh();
    });
}

std::vector<WindowInfo> X11WindowService::onScreenWindows() const {
    const X11Coordinates coordinates = X11ScreenService::coordinates(*properties_);
    auto stacking = properties_->windowList(properties_->root(), "_NET_CLIENT_LIST_STACKING");
    std::vector<WindowInfo> shown;
    // The window manager lists them bottom to top.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        WindowInfo info = describe(*properties_, *it, coordinates);
        if (info.isOnScreen && info.layer >= 0) shown.push_back(info);
    }
    return shown;
}

std::vector<WindowInfo> X11WindowService::windows(std::int32_t pid) const {
    std::vector<WindowInfo> result;
    if (pid <= 0) return result;
    const X11Coordinates coordinates = X11ScreenService::coordinates(*properties_);
    for (::Window window : properties_->windowList(properties_->root(), "_NET_CLIENT_LIST")) {
        if (processOf(*properties_, window) == pid) result.push_back(describe(*properties_, window, coordinates));
    }
    return result;
}

std::optional<WindowID> X11WindowService::focusedWindow(std::int32_t pid) const {
    if (pid <= 0) return std::nullopt;
    const auto active = properties_->windowList(properties_->root(), "_NET_ACTIVE_WINDOW");
    if (!active.empty() && active.front() != None && processOf(*properties_, active.front()) == pid) {
        return active.front();
    }
    // Not in front: the app's topmost window that is not minimized is the one that had the focus last.
    auto stacking = properties_->windowList(properties_->root(), "_NET_CLIENT_LIST_STACKING");
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        if (processOf(*properties_, *it) == pid && !isMinimized(*properties_, *it)) return *it;
    }
    return std::nullopt;
}

bool X11WindowService::isMovableAndResizable(WindowID window) const {
    if (!properties_->exists(window)) return false;
    const auto allowed = properties_->atomList(window, "_NET_WM_ALLOWED_ACTIONS");
    if (!allowed.empty()) {
        const bool move = std::find(allowed.begin(), allowed.end(), properties_->atom("_NET_WM_ACTION_MOVE")) != allowed.end();
        const bool resize =
            std::find(allowed.begin(), allowed.end(), properties_->atom("_NET_WM_ACTION_RESIZE")) != allowed.end();
        if (!move || !resize) return false;
    }
    // A window whose smallest and largest sizes are the same cannot be resized, whatever the manager says.
    bool fixed = false;
    properties_->connection().quietly([&] {
        XSizeHints hints{};
        long supplied = 0;
        if (XGetWMNormalHints(properties_->display(), window, &hints, &supplied)) {
            fixed = (hints.flags & PMinSize) && (hints.flags & PMaxSize) && hints.min_width == hints.max_width &&
                    hints.min_height == hints.max_height;
        }
    });
    return !fixed;
}

std::optional<Rect> X11WindowService::frame(WindowID window) const {
    auto outer = properties_->outerFrame(window);
    if (!outer) {
        requested_.erase(window);
        return std::nullopt;
    }
    // Until the window manager took the frame last asked for (or let the time for it pass), that frame is the
    // window's: the caller reads back what it asked without waiting for another client.
    if (auto asked = requested_.find(window); asked != requested_.end()) {
        if (!(*outer == asked->second.frame) && std::chrono::steady_clock::now() - asked->second.at < kFrameWait) {
            outer = asked->second.frame;
        } else {
            requested_.erase(asked);
        }
    }
    return X11ScreenService::coordinates(*properties_).toModel(*outer);
}

bool X11WindowService::setFrame(WindowID window, const Rect& frame) {
    if (!(std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y) && frame.width >= 1 && frame.height >= 1 &&
          frame.width < 1e6 && frame.height < 1e6)) {
        return false;
    }
    if (!properties_->exists(window)) return false;
    const XRect target = X11ScreenService::coordinates(*properties_).toX(frame);
    // One queue keeps the requests in the order they were made.
    requests_->async([properties = properties_, window, target] { moveResize(*properties, window, target); });
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(requested_, [now](const auto& asked) { return now - asked.second.at >= kFrameWait; });
    requested_[window] = {target, now};
    return true;
}

bool X11WindowService::raise(WindowID window) {
    if (!properties_->exists(window)) return false;
    const auto active = properties_->windowList(properties_->root(), "_NET_ACTIVE_WINDOW");
    properties_->sendToWindowManager(window, "_NET_ACTIVE_WINDOW",
                                     {X11WindowProperties::kSourcePager, CurrentTime,
                                      long(active.empty() ? None : active.front()), 0, 0});
    return true;
}

bool X11WindowService::orderBelow(WindowID window, WindowID sibling, std::function<void(bool placed)> placed) {
    if (window == sibling || !properties_->exists(window) || !properties_->exists(sibling)) return false;
    // The window manager answers on its own time, away from the main thread; the answer goes back to the main
    // thread without keeping its scheduler alive.
    requests_->async([properties = properties_, ignored = siblingsIgnored_, window, sibling,
                      scheduler = std::weak_ptr<Scheduler>(watch_->scheduler()), placed = std::move(placed)] {
        const bool done = restack(*properties, *ignored, window, sibling);
        if (!placed) return;
        if (const auto main = scheduler.lock()) main->post([placed, done] { placed(done); });
    });
    return true;
}

Connection X11WindowService::observe(std::int32_t pid, std::function<void(WindowEvent)> handler) {
    if (watched_->signals.empty()) {
        // The first watcher: remember how things are now, so only later changes are reported.
        watched_->primed = false;
        refresh();
    }
    auto& signal = watched_->signals[pid];
    if (!signal) signal = std::make_shared<Signal<WindowEvent>>();
    return signal->connect(std::move(handler));
}

void X11WindowService::refresh() {
    Watched& w = *watched_;
    if (w.signals.empty() && w.primed) return;
    std::map<::Window, Watched::State> now;
    for (::Window window : properties_->windowList(properties_->root(), "_NET_CLIENT_LIST")) {
        now[window] = {processOf(*properties_, window), isMinimized(*properties_, window)};
    }
    const auto activeList = properties_->windowList(properties_->root(), "_NET_ACTIVE_WINDOW");
    const ::Window active = activeList.empty() ? None : activeList.front();
    std::vector<std::pair<std::int32_t, WindowEvent>> events;
    if (w.primed) {
        for (const auto& [window, state] : now) {
            auto before = w.windows.find(window);
            if (before == w.windows.end()) {
                events.push_back({state.pid, WindowEvent::created});
            } else if (before->second.minimized != state.minimized) {
                events.push_back({state.pid, state.minimized ? WindowEvent::minimized : WindowEvent::restored});
            }
        }
        if (active != w.active && active != None && now.count(active)) {
            events.push_back({now[active].pid, WindowEvent::focusChanged});
        }
    }
    w.windows = std::move(now);
    w.active = active;
    w.primed = true;
    for (const auto& [pid, event] : events) {
        auto it = w.signals.find(pid);
        if (it == w.signals.end()) continue;
        auto signal = it->second; // a handler may watch another app meanwhile
        signal->emit(event);
    }
}

} // namespace orvane::linux_platform
