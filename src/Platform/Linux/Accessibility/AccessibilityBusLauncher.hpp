#pragma once

#include "Base/Support/Deadline.hpp"
#include "Platform/Linux/Power/SdBus.hpp"

#include <chrono>
#include <string>

namespace orvane::linux_platform {

// What the desktop's accessibility bus launcher (org.a11y.Bus on the session bus) says of where the bus is.
struct LauncherAnswer {
    enum class Kind {
        none,        // no session bus, no launcher, or no answer in time
        localSocket, // one local socket, at `address`
        other,       // anything else: never handed to a library, as some kinds start a program of their choosing
    };
    Kind kind = Kind::none;
    std::string address;
    // Whether the desktop has accessibility switched on (org.a11y.Status), when asked for: false when the launcher
    // did not say.
    bool switchedOn = false;
    // Whether the session bus or the launcher did not answer in time (either may still be starting), rather than
    // saying there is no launcher: the answer may be another when asked again.
    bool silent = false;
    // Why the session bus was not asked, when that holds for as long as the bus runs ("it is another user's (user
    // 1001)"); empty otherwise.
    std::string refused;
};

// How long the launcher may take to answer: the session bus may start it when first asked.
inline constexpr auto kLauncherLimit = std::chrono::seconds(5);

// Whether `address` is one local socket. A bus address may list several that libdbus tries in turn, and some kinds
// start a program of the address's choosing (unixexec:): an address from another program is taken only when it
// names nothing else.
bool isLocalSocket(const std::string& address);

// Asks the launcher on the session bus at `sessionAddress` (none when it is empty, as a session bus is never started,
// or not one local socket), as toolkits find the accessibility bus, and, with `askSwitchedOn`, whether accessibility
// is on. Each step waits within its own limit and `deadline`, over a connection of sd-bus's of its own: it holds no
// lock of the program's other D-Bus readers.
LauncherAnswer askAccessibilityBusLauncher(const std::string& sessionAddress, const Deadline& deadline,
                                           bool askSwitchedOn = false);

// A connection to the session bus at `sessionAddress` that writes to `wakeFd` (an eventfd) as it is dispatched, once
// the launcher's name has a new owner: a launcher that starts, or starts again, may name a bus where there was none,
// or another. Null when the bus is not one local socket, is not the user's, or did not greet or take the match within
// its limits.
SdBusPtr followAccessibilityBusLauncher(const std::string& sessionAddress, int wakeFd);

} // namespace orvane::linux_platform
