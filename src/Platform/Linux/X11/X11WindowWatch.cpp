/*
 * Turns property changes on the root and client windows into notices on the scheduler. The event
 * handler filters by atom, records renamed windows under the mutex and calls Shared::post, which
 * counts the change and queues a notice unless one is already waiting. The handler and the queued
 * task hold the shared state weakly, so one that runs after the watch is gone does nothing.
 */
#include "Platform/Linux/X11/X11WindowWatch.hpp"

#include <algorithm>

namespace orvane::linux_platform {

void X11WindowWatch::Shared::post(const std::shared_ptr<Shared>& self) {
    // Counted even when a notice is already waiting, so heard() also tells of changes folded into
    // it.
    ++heard;
    if (pending.exchange(true)) return;
    scheduler->post([weak = std::weak_ptr<Shared>(self)] {
        if (auto s = weak.lock()) {
            // Cleared before the listeners run: a change that arrives while they read queues
            // another notice instead of being lost.
            s->pending = false;
            s->changed.emit();
        }
    });
}

X11WindowWatch::X11WindowWatch(std::shared_ptr<X11WindowProperties> properties, std::shared_ptr<Scheduler> scheduler)
    : properties_(std::move(properties)), shared_(std::make_shared<Shared>()) {
    shared_->scheduler = std::move(scheduler);
    const Atom watched[] = {properties_->atom("_NET_ACTIVE_WINDOW"), properties_->atom("_NET_CLIENT_LIST"),
                            properties_->atom("_NET_CLIENT_LIST_STACKING"), properties_->atom("_NET_CURRENT_DESKTOP"),
                            properties_->atom("_NET_WM_STATE"), properties_->atom("WM_STATE"),
                            properties_->atom("_NET_WM_DESKTOP"), properties_->atom("_NET_WM_WINDOW_TYPE")};
    const Atom naming[] = {XA_WM_CLASS, properties_->atom("_GTK_APPLICATION_ID")};
    std::weak_ptr<Shared> weak = shared_;
    handler_ = properties_->connection().addHandler([weak, watched, naming](const XEvent& e) {
        if (e.type != PropertyNotify) return;
        const Atom atom = e.xproperty.atom;
        const bool renames = std::find(std::begin(naming), std::end(naming), atom) != std::end(naming);
        if (!renames && std::find(std::begin(watched), std::end(watched), atom) == std::end(watched)) return;
        auto shared = weak.lock();
        if (!shared) return;
        // Recorded before the notice is posted, so its listeners find the window in
        // takeReclassed().
        if (renames) {
            std::lock_guard lock(shared->mutex);
            shared->reclassed.push_back(e.xproperty.window);
        }
        shared->post(shared);
    });
    // Asked for before the list is first read, so a later change to the list is reported.
    properties_->addRootEvents(PropertyChangeMask);
    watchClients();
    // New windows must be watched before anyone reads their state.
    selfConnection_ = observe([this] { watchClients(); });
}

X11WindowWatch::~X11WindowWatch() { properties_->connection().removeHandler(handler_); }

void X11WindowWatch::notify() { shared_->post(shared_); }

std::vector<::Window> X11WindowWatch::takeReclassed() {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->reclassed, {});
}

void X11WindowWatch::watchClients() {
    const auto clients = properties_->windowList(properties_->root(), "_NET_CLIENT_LIST");
    // A window may vanish before the request reaches the server; that error is expected, so it is trapped.
    properties_->connection().checked([&] {
        for (::Window window : clients) XSelectInput(properties_->display(), window, PropertyChangeMask);
    });
}

} // namespace orvane::linux_platform
