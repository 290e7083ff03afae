/*
 * Reads the kernel's peer record of a local socket and checks its user id against this process's
 * effective one. whyPeerIsNotTheUsers builds on the lookup and the check, giving an empty string
 * for acceptance and a reason otherwise.
 */
#include "Platform/Linux/Ownership/SocketPeer.hpp"

#include <sys/socket.h>
#include <unistd.h>

namespace orvane::linux_platform {

bool SocketPeer::isThisUser() const {
    return uid == ::geteuid();
}

bool SocketPeer::isThisUserOrRoot() const {
    return uid == 0 || isThisUser();
}

std::optional<SocketPeer> socketPeer(int descriptor) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
    // An unconnected socket reports no process and the overflow ids; it has no peer to trust.
    if (credentials.pid == 0 && credentials.uid == uid_t(-1)) return std::nullopt;
    return SocketPeer{credentials.pid, credentials.uid};
}

std::string whyPeerIsNotTheUsers(int descriptor) {
    const auto peer = socketPeer(descriptor);
    // No record counts as a refusal, so a bad descriptor is turned down too.
    if (!peer) return "who listens there can't be known";
    if (peer->isThisUserOrRoot()) return {};
    return "it is another user's (user " + std::to_string(peer->uid) + ")";
}

} // namespace orvane::linux_platform
