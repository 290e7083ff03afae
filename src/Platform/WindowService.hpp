#pragma once

#include "Base/Math/Rect.hpp"
#include "Base/Support/Signal.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace orvane {

// A top-level window of any app (the program's own panels included). Zero names no window.
using WindowID = std::uint64_t;

// One window as the desktop shows it.
struct WindowInfo {
    WindowID id = 0;
    // The owning process; 0 when the window does not say.
    std::int32_t pid = 0;
    // The window's outer frame (decorations included) in the model's global space.
    Rect frame;
    // 0 for ordinary app windows; above 0 for windows kept above them (panels, docks, always-on-top windows),
    // below 0 for the desktop and windows kept below.
    int layer = 0;
    // 0 (invisible) … 1 (opaque).
    double alpha = 1;
    bool isMinimized = false;
    // Shown on the current virtual desktop (not minimized, not on another desktop, mapped).
    bool isOnScreen = false;

    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

// What happened to the windows of a watched app.
enum class WindowEvent { focusChanged, created, minimized, restored };

// The windows of other apps: listing, geometry, raising and stacking. Frames are in the model's global space
// (points, y up, origin at the bottom-left of the main screen). Main thread only.
class WindowService {
public:
    virtual ~WindowService() = default;

    // The windows shown on the current desktop, front to back.
    virtual std::vector<WindowInfo> onScreenWindows() const = 0;
    // Every window of the app, minimized ones included, in the order the app created them.
    virtual std::vector<WindowInfo> windows(std::int32_t pid) const = 0;
    // The window of the app that has (or last had) the focus; none when the app has no window.
    virtual std::optional<WindowID> focusedWindow(std::int32_t pid) const = 0;
    // Whether the window may be both moved and resized.
    virtual bool isMovableAndResizable(WindowID window) const = 0;
    // The outer frame; none when the window is gone.
    virtual std::optional<Rect> frame(WindowID window) const = 0;
    // Asks for a new outer frame (a maximized window stops being maximized) without waiting for the desktop to
    // apply it; false when the window is gone or the request cannot be made. Until the desktop has taken the frame
    // (for a short while at most), `frame` answers the frame asked for; after that, what the window took.
    virtual bool setFrame(WindowID window, const Rect& frame) = 0;
    // Raises the window within its app and gives it the focus; false when it is gone.
    virtual bool raise(WindowID window) = 0;
    // Asks for `window` directly below `sibling` in the stacking order without waiting for the desktop to place
    // it; false when either is gone or the desktop refused at once. Otherwise `placed` (when given) runs on the
    // main thread once the desktop has answered (at once when it answers at once), told whether the window got
    // there. A desktop that cannot place a window relative to another gets there by raising `window` and then
    // `sibling` to the top of their layer.
    virtual bool orderBelow(WindowID window, WindowID sibling, std::function<void(bool placed)> placed) = 0;

    // Reports focus changes and new, minimized and restored windows of the app with this process, on the main
    // thread, for as long as the connection lives.
    [[nodiscard]] virtual Connection observe(std::int32_t pid, std::function<void(WindowEvent)> handler) = 0;
};

} // namespace orvane
