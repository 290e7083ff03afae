#include "App/Shell/InstanceHandOver.hpp"

#include <algorithm>
#include <cerrno>
#include <poll.h>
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

// Reads exactly `size` bytes into `into` before `deadline`: 0, or `silent` at the deadline or `unreachable` when the
// connection ends first.
std::optional<Outcome> receive(int socket, char* into, std::size_t size, std::chrono::steady_clock::time_point deadline) {
    for (std::size_t got = 0; got < size;) {
        pollfd ready{socket, POLLIN, 0};
        const int polled = ::poll(&ready, 1, millisecondsUntil(deadline));
        if (polled < 0 && errno == EINTR) continue;
        if (polled < 0) return Outcome::unreachable;
        if (polled == 0) {
            if (std::chrono::steady_clock::now() >= deadline) return Outcome::silent;
            continue;
        }
        const ssize_t read = ::recv(socket, into + got, size - got, 0);
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) return Outcome::unreachable;
        got += std::size_t(read);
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
    const auto peer = InstanceSocket::peerOf(socket.value);
    if (!peer) return {};
    const auto ended = [&](Outcome outcome) { return InstanceHandOver{outcome, peer->pid}; };
    if (!peer->thisUser) return ended(Outcome::anotherUser);

    std::string greeting(InstanceSocket::kGreeting.size(), '\0');
    if (const auto failed = receive(socket.value, greeting.data(), greeting.size(), deadline)) {
        return ended(*failed);
    }
    if (greeting != InstanceSocket::kGreeting) return ended(Outcome::notOrvane);

    for (std::size_t sent = 0; sent < message.size();) {
        const ssize_t written = ::send(socket.value, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ended(Outcome::silent);
        if (written <= 0) return ended(Outcome::unreachable);
        sent += std::size_t(written);
    }
    // The end of the message; the answer comes back the other way once the running program has all of it.
    if (::shutdown(socket.value, SHUT_WR) != 0) return ended(Outcome::unreachable);
    char answer = 0;
    if (const auto failed = receive(socket.value, &answer, 1, deadline)) return ended(*failed);
    return ended(answer == InstanceSocket::kTaken ? Outcome::taken : Outcome::notOrvane);
}

} // namespace orvane
