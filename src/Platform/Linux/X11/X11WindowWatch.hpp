#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/Signal.hpp"
#include "Platform/Linux/X11/X11WindowProperties.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace orvane::linux_platform {

// Tells the main thread that something about the desktop's windows changed: the active window, the window list,
// the current desktop, a window's state (minimized, restored), type or class. Bursts of changes become one notice;
// listeners read what they need afresh.
class X11WindowWatch {
public:
    X11WindowWatch(std::shared_ptr<X11WindowProperties> properties, std::shared_ptr<Scheduler> scheduler);
    ~X11WindowWatch();
    X11WindowWatch(const X11WindowWatch&) = delete;
    X11WindowWatch& operator=(const X11WindowWatch&) = delete;

    [[nodiscard]] Connection observe(std::function<void()> handler) { return shared_->changed.connect(std::move(handler)); }
    // How many changes were heard so far (notify() included). A listener that keeps what it read notes the count
    // when it reads: a different count later means a change it has not handled yet. Any thread.
    unsigned heard() const { return shared_->heard.load(); }
    // A notice for a change the server does not report (what the listeners derive from changed). Any thread.
    void notify();
    // The windows whose class or toolkit app ID changed since the last call. Main thread.
    std::vector<::Window> takeReclassed();
    // Listens to state changes of every window in the window list (call after the list changed).
    void watchClients();
    // Where the notices run: the main thread's.
    const std::shared_ptr<Scheduler>& scheduler() const { return shared_->scheduler; }

private:
    struct Shared {
        std::shared_ptr<Scheduler> scheduler;
        Signal<> changed;
        std::atomic<bool> pending{false};
        std::atomic<unsigned> heard{0};
        std::mutex mutex;
        std::vector<::Window> reclassed;
        void post(const std::shared_ptr<Shared>& self);
    };
    std::shared_ptr<X11WindowProperties> properties_;
    std::shared_ptr<Shared> shared_;
    Connection selfConnection_;
    int handler_ = 0;
};

} // namespace orvane::linux_platform
