#pragma once

#include "App/Shell/InstanceSocket.hpp"

#include <chrono>
#include <optional>
#include <string>

namespace orvane {

// One try of a later start to hand its message to the program listening at an address.
struct InstanceHandOver {
    enum class Outcome {
        taken,       // the running program confirmed it has the whole message
        unreachable, // nobody listens there, or the connection ended first (the program ended, or dropped this start
                     // while crowded): worth another try, once the lock has been tried again
        silent,      // the program took the connection but neither greeted nor answered before the deadline
        anotherUser, // the program listening there runs as another user: handed nothing
        notOrvane,   // the user's program listening there is no Orvane: it greeted otherwise, and was handed nothing
        anotherBuild, // the program listening there is an Orvane that speaks another exchange: handed nothing
    };
    Outcome outcome = Outcome::unreachable;
    // The process that took the connection, when one did.
    std::optional<pid_t> peer;

    // Offers `message` (`InstanceSocket::encode`) to the program at `address`, waiting until `deadline` at most.
    static InstanceHandOver offer(const SocketAddress& address, const std::string& message,
                                  std::chrono::steady_clock::time_point deadline);
};

} // namespace orvane
