#include "Platform/Linux/X11/X11SystemBeep.hpp"

namespace orvane::linux_platform {

void X11SystemBeep::beep() {
    XBell(connection_->display(), 0); // the user's own bell volume
    connection_->flush();
}

} // namespace orvane::linux_platform
