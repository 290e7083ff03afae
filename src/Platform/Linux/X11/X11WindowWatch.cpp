#include "Platform/Linux/X11/X11WindowWatch.hpp"

namespace orvane::linux_platform {

X11WindowWatch::X11WindowWatch(std::shared_ptr<X11WindowProperties> properties, std::shared_ptr<Scheduler> scheduler)
    : properties_(std::move(properties)), shared_(std::make_shared<Shared>()) {
    shared_->scheduler = std::move(scheduler);
    const Atom watched[] = {properties_->atom("_NET_ACTIVE_WINDOW"), properties_->atom("_NET_CLIENT_LIST"),
                            properties_->atom("_NET_CLIENT_LIST_STACKING"), properties_->atom("_NET_CURRENT_DESKTOP"),
                            properties_->atom("_NET_WM_STATE"), properties_->atom("WM_STATE"),
                            properties_->atom("_NET_WM_DESKTOP")};
    std::weak_ptr<Shared> weak = shared_;
    handler_ = properties_->connection().addHandler([weak, watched](const XEvent& e) {
        if (e.type != PropertyNotify) return;
        bool relevant = false;
        for (Atom a : watched) relevant = relevant || e.xproperty.atom == a;
        auto shared = weak.lock();
        if (!relevant || !shared || shared->pending.exchange(true)) return;
        shared->scheduler->post([weak] {
            if (auto s = weak.lock()) {
                s->pending = false;
                s->changed.emit();
            }
        });
    });
    properties_->addRootEvents(PropertyChangeMask);
    watchClients();
    // New windows must be watched before anyone reads their state.
    selfConnection_ = observe([this] { watchClients(); });
}

X11WindowWatch::~X11WindowWatch() { properties_->connection().removeHandler(handler_); }

void X11WindowWatch::watchClients() {
    const auto clients = properties_->windowList(properties_->root(), "_NET_CLIENT_LIST");
    // A window may vanish before the request reaches the server; that error is expected, so it is trapped.
    properties_->connection().checked([&] {
        for (::Window window : clients) XSelectInput(properties_->display(), window, PropertyChangeMask);
    });
}

} // namespace orvane::linux_platform
