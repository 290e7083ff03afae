#include "Platform/Linux/X11/X11CompositorWatch.hpp"

#include <X11/extensions/Xfixes.h>

#include <atomic>
#include <string>

namespace orvane::linux_platform {

struct X11CompositorWatch::Shared {
    std::shared_ptr<Scheduler> scheduler;
    // What the reader thread saw last, and what the main thread told its observers.
    std::atomic<bool> seen{false};
    bool told = false;
    Signal<bool> changed;
};

X11CompositorWatch::X11CompositorWatch(std::shared_ptr<X11Connection> connection, std::shared_ptr<Scheduler> scheduler)
    : connection_(std::move(connection)), shared_(std::make_shared<Shared>()) {
    shared_->scheduler = std::move(scheduler);
    Display* display = connection_->display();
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.c_str(), False);
    int fixesEvent = 0, fixesError = 0;
    const bool fixes = XFixesQueryExtension(display, &fixesEvent, &fixesError);
    std::weak_ptr<Shared> weak = shared_;
    if (fixes) {
        handler_ = connection_->addHandler([weak, fixesEvent, selection](const XEvent& e) {
            if (e.type != fixesEvent + XFixesSelectionNotify) return;
            const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(e);
            if (notify.selection != selection) return;
            auto shared = weak.lock();
            if (!shared) return;
            shared->seen = notify.subtype == XFixesSetSelectionOwnerNotify && notify.owner != None;
            shared->scheduler->post([weak] {
                auto s = weak.lock();
                if (!s || s->seen == s->told) return;
                s->told = s->seen;
                s->changed.emit(s->told);
            });
        });
        XFixesSelectSelectionInput(display, connection_->root(), selection,
                                   XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
    }
    // Read after listening, so an owner that comes between is not missed.
    connection_->quietly([&] { shared_->told = XGetSelectionOwner(display, selection) != None; });
    shared_->seen = shared_->told;
    connection_->flush();
}

X11CompositorWatch::~X11CompositorWatch() {
    if (handler_) connection_->removeHandler(handler_);
}

bool X11CompositorWatch::isCompositing() const { return shared_->told; }

Connection X11CompositorWatch::observe(std::function<void(bool)> handler) {
    return shared_->changed.connect(std::move(handler));
}

} // namespace orvane::linux_platform
