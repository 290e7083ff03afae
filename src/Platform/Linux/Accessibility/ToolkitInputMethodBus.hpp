#pragma once

#include "Platform/Linux/Accessibility/ToolkitBusLook.hpp"

#include <memory>

namespace orvane::linux_platform {

// The bus of the desktop's input method, when the toolkit is asked for ibus (QT_IM_MODULE). Left to itself, the
// toolkit connects to the input method's bus (the daemon's own, or the session bus through the portal) on the main
// thread as the application object is made, without a bound: a daemon that hangs or is stopped keeps the program from
// ever starting. And it keeps its input method only when that connection is made there and then. So the program finds
// and checks the bus on a thread of its own first (one local socket, greeting in time, the user's or root's, the input
// method answering) and makes the toolkit's connection to it; the application object is made once that is done, which
// takes a moment, or LookBeforeToolkit::kBackstop at most when the input method is silent. Then the toolkit is
// given a connection that leads nowhere, keys reach the program without the input method, and the log says why.
//
// After the one-time set-ups that need the program without threads: the look, when the toolkit would use ibus; none
// otherwise.
std::unique_ptr<LookBeforeToolkit> lookForToolkitInputMethodBus();

} // namespace orvane::linux_platform
