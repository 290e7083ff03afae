#pragma once

#include "Base/Support/SerialQueue.hpp"
#include "Platform/Linux/X11/X11WindowWatch.hpp"
#include "Platform/WindowService.hpp"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>

namespace orvane::linux_platform {

// Other apps' windows on an X desktop, through the window manager's EWMH properties and requests. Frames include
// the decorations the window manager draws (its frame extents).
class X11WindowService final : public WindowService {
public:
    // Frame and stacking requests wait on the window manager on `requests` (a queue of the service's own when
    // null); their answers come back through the watch's scheduler.
    X11WindowService(std::shared_ptr<X11WindowProperties> properties, std::shared_ptr<X11WindowWatch> watch,
                     std::shared_ptr<SerialQueue> requests = nullptr);

    std::vector<WindowInfo> onScreenWindows() const override;
    std::vector<WindowInfo> windows(std::int32_t pid) const override;
    std::optional<WindowID> focusedWindow(std::int32_t pid) const override;
    bool isMovableAndResizable(WindowID window) const override;
    std::optional<Rect> frame(WindowID window) const override;
    bool setFrame(WindowID window, const Rect& frame) override;
    bool raise(WindowID window) override;
    bool orderBelow(WindowID window, WindowID sibling, std::function<void(bool placed)> placed) override;
    Connection observe(std::int32_t pid, std::function<void(WindowEvent)> handler) override;

    // The process that owns a window on this machine; 0 when the window does not say or runs elsewhere.
    static std::int32_t processOf(X11WindowProperties& properties, ::Window window);
    // One window as the desktop shows it, in the model's space.
    static WindowInfo describe(X11WindowProperties& properties, ::Window window, const X11Coordinates& coordinates);

private:
    struct Watched;
    void refresh();

    std::shared_ptr<X11WindowProperties> properties_;
    std::shared_ptr<X11WindowWatch> watch_;
    std::shared_ptr<Watched> watched_;
    Connection watchConnection_;
    // The window manager does not place windows relative to a sibling. Learnt and read on the request queue.
    std::shared_ptr<std::atomic<bool>> siblingsIgnored_ = std::make_shared<std::atomic<bool>>(false);
    // The frame last asked of each window and when, until the window manager took it.
    struct Requested {
        XRect frame;
        std::chrono::steady_clock::time_point at;
    };
    mutable std::map<::Window, Requested> requested_;
    // Where frame and stacking requests wait on the window manager, away from the main thread. Goes first.
    std::shared_ptr<SerialQueue> requests_;
};

} // namespace orvane::linux_platform
