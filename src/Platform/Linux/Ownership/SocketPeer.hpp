#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace orvane::linux_platform {

// The process at the other end of a connected local socket, as the kernel noted it when the socket was connected
// (for a listening socket: when it began to listen), so nothing the peer says can change it.
struct SocketPeer {
    pid_t pid = 0;
    uid_t uid = 0;

    bool isThisUser() const;
    // As a service the user may lean on runs: their own session's, or the system's.
    bool isThisUserOrRoot() const;
};

// None when `descriptor` is not a connected local socket (a TCP connection carries no such record).
std::optional<SocketPeer> socketPeer(int descriptor);

// Empty when the peer of the connected socket `descriptor` runs as this user or root; else why not, in words for the
// log ("its peer runs as user 1001"). Before a bus is taken at an address that another user's program may have
// claimed first (an abstract socket name is anyone's to take).
std::string whyPeerIsNotTheUsers(int descriptor);

} // namespace orvane::linux_platform
