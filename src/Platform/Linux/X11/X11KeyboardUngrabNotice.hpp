#pragma once

#include "Platform/Linux/X11/X11Connection.hpp"

#include <memory>

namespace orvane::linux_platform {

// X keeps raw input from the client whose own grab holds the device, so the taps on a connection never see the
// keys that came and went while the program held the keyboard itself. After letting go of the keyboard the program
// posts this notice to its own connection; it arrives in order with the input events, and the taps read the
// keyboard again when it does.
class X11KeyboardUngrabNotice {
public:
    explicit X11KeyboardUngrabNotice(std::shared_ptr<X11Connection> connection);
    ~X11KeyboardUngrabNotice();
    X11KeyboardUngrabNotice(const X11KeyboardUngrabNotice&) = delete;
    X11KeyboardUngrabNotice& operator=(const X11KeyboardUngrabNotice&) = delete;

    // Call after the keyboard was let go on the same connection.
    void post();

    // The message type that marks a notice on `display`.
    static Atom kind(Display* display);
    static bool isNotice(const XEvent& event, Atom kind);

private:
    std::shared_ptr<X11Connection> connection_;
    // Unmapped, never shown: a message sent to it with no event mask goes back to this client alone.
    ::Window window_ = 0;
    Atom kind_ = 0;
};

} // namespace orvane::linux_platform
