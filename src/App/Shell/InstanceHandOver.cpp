#include "App/Shell/InstanceHandOver.hpp"

#include "Platform/Linux/Ownership/SocketPeer.hpp"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace orvane {

namespace {

using Outcome = InstanceHandOver::Outcome;

// Milliseconds left until `deadline`, at least 1 so a poll still looks once.
int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    using std::chrono::milliseconds;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    return int(std::clamp<milliseconds::rep>(left.count(), 1, 60'000));
}

// Reads `expected.size()` bytes before `deadline`, as long as they are `expected`: none, or `notOrvane` once they
// differ, `silent` at the deadline, `unreachable` when the connection ends first.
std::optional<Outcome> receive(int socket, std::string_view expected, std::chrono::steady_clock::time_point deadline) {
    std::string got;
    while (got.size() < expected.size()) {
        pollfd ready{socket, POLLIN, 0};
        const int polled = ::poll(&ready, 1, millisecondsUntil(deadline));
        if (polled < 0 && errno == EINTR) continue;
        if (polled < 0) return Outcome::unreachable;
        if (polled == 0) {
            if (std::chrono::steady_clock::now() >= deadline) return Outcome::silent;
            continue;
        }
        char buffer[64];
        const ssize_t read = ::recv(socket, buffer, std::min(sizeof buffer, expected.size() - got.size()), 0);
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) return Outcome::unreachable;
        got.append(buffer, std::size_t(read));
        // A program that greets otherwise is told apart at its first byte, not at the deadline.
        if (!expected.starts_with(got)) return Outcome::notOrvane;
    }
    return std::nullopt;
}

} // namespace

InstanceHandOver InstanceHandOver::offer(const SocketAddress& address, const std::string& message,
                                         std::chrono::steady_clock::time_point deadline) {
    struct Descriptor {
        int value = -1;
        ~Descriptor() {
            if (value >= 0) ::close(value);
        }
    } socket;
    socket.value = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket.value < 0) return {};
    // A running program too busy to take the connection, or to read, holds this start back until the deadline only.
    const int left = millisecondsUntil(deadline);
    const timeval sendTimeout{left / 1000, (left % 1000) * 1000};
    ::setsockopt(socket.value, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    if (::connect(socket.value, address.get(), address.size()) != 0) return {};
    const auto peer = linux_platform::socketPeer(socket.value);
    if (!peer) return {};
    const auto ended = [&](Outcome outcome) { return InstanceHandOver{outcome, peer->pid}; };
    if (!peer->isThisUser()) return ended(Outcome::anotherUser);

    if (const auto failed = receive(socket.value, InstanceSocket::kGreeting, deadline)) return ended(*failed);

    for (std::size_t sent = 0; sent < message.size();) {
        const ssize_t written = ::send(socket.value, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ended(Outcome::silent);
        if (written <= 0) return ended(Outcome::unreachable);
        sent += std::size_t(written);
    }
    // The end of the message; the answer comes back the other way once the running program has all of it.
    if (::shutdown(socket.value, SHUT_WR) != 0) return ended(Outcome::unreachable);
    if (const auto failed = receive(socket.value, std::string_view(&InstanceSocket::kTaken, 1), deadline)) {
        return ended(*failed);
    }
    return ended(Outcome::taken);
}

} // namespace orvane
