#include "App/Shell/InstanceHandOver.hpp"

#include "Platform/Linux/Ownership/SocketPeer.hpp"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <variant>

namespace orvane {

namespace {

using Outcome = InstanceHandOver::Outcome;

// Milliseconds left until `deadline`, at least 1 so a poll still looks once.
int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    using std::chrono::milliseconds;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    return int(std::clamp<milliseconds::rep>(left.count(), 1, 60'000));
}

// The next byte to arrive before `deadline`, or `silent` at the deadline, `unreachable` when the connection ends
// first. One at a time: the program speaks only in short lines and single bytes, and what follows them is the start's
// to send.
std::variant<char, Outcome> receiveByte(int socket, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        pollfd ready{socket, POLLIN, 0};
        const int polled = ::poll(&ready, 1, millisecondsUntil(deadline));
        if (polled < 0 && errno == EINTR) continue;
        if (polled < 0) return Outcome::unreachable;
        if (polled == 0) {
            if (std::chrono::steady_clock::now() >= deadline) return Outcome::silent;
            continue;
        }
        char byte = 0;
        const ssize_t read = ::recv(socket, &byte, 1, 0);
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) return Outcome::unreachable;
        return byte;
    }
}

// The running program's greeting, read until it is whole: none when it is this exchange's, else what it says.
std::optional<Outcome> receiveGreeting(int socket, std::chrono::steady_clock::time_point deadline) {
    using InstanceSocket::Greeted;
    std::string got;
    for (;;) {
        const auto next = receiveByte(socket, deadline);
        if (const auto* ended = std::get_if<Outcome>(&next)) return *ended;
        got += std::get<char>(next);
        switch (InstanceSocket::judgeGreeting(got)) {
        case Greeted::partly: continue;
        case Greeted::ours: return std::nullopt;
        case Greeted::anotherExchange: return Outcome::anotherBuild;
        case Greeted::notOrvane: return Outcome::notOrvane;
        }
    }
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

    if (const auto failed = receiveGreeting(socket.value, deadline)) return ended(*failed);

    for (std::size_t sent = 0; sent < message.size();) {
        const ssize_t written = ::send(socket.value, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ended(Outcome::silent);
        if (written <= 0) return ended(Outcome::unreachable);
        sent += std::size_t(written);
    }
    // The end of the message; the answer comes back the other way once the running program has all of it.
    if (::shutdown(socket.value, SHUT_WR) != 0) return ended(Outcome::unreachable);
    const auto answer = receiveByte(socket.value, deadline);
    if (const auto* failed = std::get_if<Outcome>(&answer)) return ended(*failed);
    return ended(std::get<char>(answer) == InstanceSocket::kTaken ? Outcome::taken : Outcome::notOrvane);
}

} // namespace orvane
