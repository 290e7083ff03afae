#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/Signal.hpp"
#include "Platform/Linux/X11/X11WindowProperties.hpp"

#include <atomic>
#include <memory>

namespace orvane::linux_platform {

// Tells the main thread that something about the desktop's windows changed: the active window, the window list,
// the current desktop or a window's state (minimized, restored). Bursts of changes become one notice; listeners
// read what they need afresh.
class X11WindowWatch {
public:
    X11WindowWatch(std::shared_ptr<X11WindowProperties> properties, std::shared_ptr<Scheduler> scheduler);
    ~X11WindowWatch();
    X11WindowWatch(const X11WindowWatch&) = delete;
    X11WindowWatch& operator=(const X11WindowWatch&) = delete;

    [[nodiscard]] Connection observe(std::function<void()> handler) { return shared_->changed.connect(std::move(handler)); }
    // Listens to state changes of every window in the window list (call after the list changed).
    void watchClients();
    // Where the notices run: the main thread's.
    const std::shared_ptr<Scheduler>& scheduler() const { return shared_->scheduler; }

private:
    struct Shared {
        std::shared_ptr<Scheduler> scheduler;
        Signal<> changed;
        std::atomic<bool> pending{false};
    };
    std::shared_ptr<X11WindowProperties> properties_;
    std::shared_ptr<Shared> shared_;
    Connection selfConnection_;
    int handler_ = 0;
};

} // namespace orvane::linux_platform
