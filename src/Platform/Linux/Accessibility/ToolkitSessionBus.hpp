#pragma once

#include "Platform/Linux/Accessibility/ToolkitBusLook.hpp"

#include <memory>

namespace orvane::linux_platform {

// The toolkit's own connection to the session bus. As the application object is made, parts of the toolkit connect to
// the session bus and ask it questions on the main thread, each waiting as long as its D-Bus library lets it: the KDE
// and portal desktop themes (for the desktop's settings), the fcitx input method, and later the tray's check for a
// tray host. A bus that accepts and never answers kept the program from ever showing a window. So the program looks at
// the bus first, on a thread of its own (one local socket, greeting in time, the user's or root's, the bus answering),
// and makes the toolkit's session-bus connection to it, which every part of the toolkit then takes. A bus that fails
// the look, or none, gets a connection that leads nowhere: the toolkit goes without the session bus until the next
// start, and the log says why.
//
// After the one-time set-ups that need the program without threads: the look.
std::unique_ptr<LookBeforeToolkit> lookForToolkitSessionBus();

} // namespace orvane::linux_platform
