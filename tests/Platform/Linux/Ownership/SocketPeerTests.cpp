/*
 * Checks how a connected socket's other end is identified and when it is turned down as not the
 * user's. Each test builds a real socket, hands its descriptor to socketPeer for the credentials,
 * and gives the same descriptor to whyPeerIsNotTheUsers, whose empty answer means the peer is
 * accepted. The cases are a socket pair within this process, a listener run by a forked child
 * under another user id, and sockets with no known peer.
 */
#include "Platform/Linux/Ownership/SocketPeer.hpp"
#include "Support/HelperProcess.hpp"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace orvane::linux_platform {
namespace {

// Owns one descriptor and closes it at scope end, also when a failed ASSERT returns early. A copy
// would close the same number twice.
struct Descriptor {
    int value = -1;
    ~Descriptor() {
        if (value >= 0) ::close(value);
    }
};

// The zero byte left at the start of sun_path makes the name abstract, so no file is created. The
// name has no terminator, so `size` must end exactly at its last byte: "ab" gives the offset of
// sun_path plus 3.
sockaddr_un abstractAddress(const std::string& name, socklen_t& size) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

TEST(SocketPeer, APeerOfThisUserIsTaken) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const Descriptor ours{pair[0]}, theirs{pair[1]};

    const auto peer = socketPeer(ours.value);
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->pid, ::getpid());
    EXPECT_TRUE(peer->isThisUser());
    EXPECT_EQ(whyPeerIsNotTheUsers(ours.value), "");
}

// What a bus address that another user's daemon took first leads to: its listening socket is theirs, whoever
// connects to it. A peer whose credentials can't be known (a TCP connection) is not taken either.
TEST(SocketPeer, ANonUsersListenerIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can start a listener of another user here";
    const std::string name = "orvane-peer-test-" + std::to_string(::getpid());
    socklen_t size = 0;
    const auto address = abstractAddress(name, size);
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    const pid_t child = testing::forkHelper([&] {
        // Neither the test's user nor root: the account for nobody.
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // The group goes first, since setgid is refused once root is given up. Both precede
        // listen(), where Linux records the credentials a connecting client will see.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 1;
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), size) != 0 || ::listen(listener, 1) != 0) {
            return 1;
        }
        if (::write(ready[1], "!", 1) != 1) return 1;
        ::pause();
        return 0;
    });
    ::close(ready[1]);
    ASSERT_GT(child, 0);
    // Declared before the next assertions, so a failing one still ends the child, which otherwise
    // pauses indefinitely.
    struct Reaped {
        pid_t child;
        int readyRead;
        ~Reaped() {
            ::close(readyRead);
            testing::endHelper(child, SIGKILL);
        }
    } reaped{child, ready[0]};
    char byte = 0;
    // Blocks until the child listens. If the child exits early, no write end stays open and read
    // returns 0 instead of hanging.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the listener of another user did not start";

    const Descriptor connected{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    ASSERT_EQ(::connect(connected.value, reinterpret_cast<const sockaddr*>(&address), size), 0);
    const auto peer = socketPeer(connected.value);
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->uid, 65534u);
    EXPECT_EQ(whyPeerIsNotTheUsers(connected.value), "it is another user's (user 65534)");
}

TEST(SocketPeer, APeerWhoseCredentialsCantBeKnownIsRefused) {
    const Descriptor listener{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener.value, reinterpret_cast<const sockaddr*>(&address), size), 0);
    ASSERT_EQ(::listen(listener.value, 1), 0);
    // Binding to port 0 let the kernel choose a free port; this reads it back for connect.
    ASSERT_EQ(::getsockname(listener.value, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const Descriptor connected{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    ASSERT_EQ(::connect(connected.value, reinterpret_cast<const sockaddr*>(&address), size), 0);

    EXPECT_FALSE(socketPeer(connected.value));
    EXPECT_EQ(whyPeerIsNotTheUsers(connected.value), "who listens there can't be known");
    const Descriptor unconnected{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    EXPECT_FALSE(socketPeer(unconnected.value));
}

} // namespace
} // namespace orvane::linux_platform
