#include "Platform/Linux/X11/X11KeyboardUngrabNotice.hpp"

namespace orvane::linux_platform {

X11KeyboardUngrabNotice::X11KeyboardUngrabNotice(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)) {
    Display* display = connection_->display();
    kind_ = kind(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    window_ = XCreateWindow(display, connection_->root(), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                            CWOverrideRedirect, &attributes);
    connection_->flush();
}

X11KeyboardUngrabNotice::~X11KeyboardUngrabNotice() {
    XDestroyWindow(connection_->display(), window_);
    connection_->flush();
}

void X11KeyboardUngrabNotice::post() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = kind_;
    event.xclient.format = 32;
    XSendEvent(connection_->display(), window_, False, NoEventMask, &event);
    connection_->flush();
}

Atom X11KeyboardUngrabNotice::kind(Display* display) { return XInternAtom(display, "_ORVANE_KEYBOARD_UNGRABBED", False); }

bool X11KeyboardUngrabNotice::isNotice(const XEvent& event, Atom kind) {
    return event.type == ClientMessage && event.xclient.message_type == kind;
}

} // namespace orvane::linux_platform
