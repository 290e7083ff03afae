#include "Platform/Linux/X11/X11CompositorWatch.hpp"

#include <X11/extensions/Xfixes.h>
#include <xcb/composite.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace orvane::linux_platform {

struct X11CompositorWatch::Shared {
    std::shared_ptr<Scheduler> scheduler;
    // What the reader thread saw last, and what the main thread told its observers.
    std::atomic<bool> seen{false};
    bool told = false;
    // The owner told was found drawing the windows itself. Until it is, it is asked again each time: a manager takes
    // the windows over a moment after it claims the selection.
    bool draws = false;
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
                s->draws = false;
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
    // A window created before the compositing manager starts is redirected with the rest as it takes over, and one
    // created after as it is made.
    connection_->together([&](xcb_connection_t* xcb) {
        const xcb_query_extension_reply_t* composite = xcb_get_extension_data(xcb, &xcb_composite_id);
        if (!composite || !composite->present) return;
        std::free(xcb_composite_query_version_reply(
            xcb, xcb_composite_query_version(xcb, XCB_COMPOSITE_MAJOR_VERSION, XCB_COMPOSITE_MINOR_VERSION), nullptr));
        probe_ = xcb_generate_id(xcb);
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(xcb, XCB_COPY_FROM_PARENT, probe_, std::uint32_t(connection_->root()), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                          &overrideRedirect);
    });
    connection_->flush();
}

X11CompositorWatch::~X11CompositorWatch() {
    if (handler_) connection_->removeHandler(handler_);
    if (probe_) {
        connection_->together([&](xcb_connection_t* xcb) { xcb_destroy_window(xcb, probe_); });
        connection_->flush();
    }
}

bool X11CompositorWatch::isCompositing() const {
    if (shared_->told && !shared_->draws) shared_->draws = ownerDrawsWindows();
    return shared_->draws;
}

bool X11CompositorWatch::ownerDrawsWindows() const {
    // Without the Composite extension no window is drawn by another client.
    if (!probe_) return false;
    // Only one client may redirect a window to draw it itself: a compositing manager that does has taken ours too,
    // and the server refuses it to us. Given, it is given back at once; the window never maps, so nothing shows.
    const int error = connection_->checkedOnXcb([&](xcb_connection_t* xcb) {
        return std::vector{xcb_composite_redirect_window_checked(xcb, probe_, XCB_COMPOSITE_REDIRECT_MANUAL),
                           xcb_composite_unredirect_window_checked(xcb, probe_, XCB_COMPOSITE_REDIRECT_MANUAL)};
    });
    return error == XCB_ACCESS;
}

Connection X11CompositorWatch::observe(std::function<void(bool)> handler) {
    return shared_->changed.connect(std::move(handler));
}

} // namespace orvane::linux_platform
