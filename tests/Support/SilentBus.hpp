#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace orvane::testing {

// A bus that has stopped answering: its socket takes connections (the system queues them) and nothing ever reads
// them, as with a daemon that hangs. When `full`, its queue of new connections is full already, as a stopped daemon's
// fills in time, and a connect(2) to it waits until there is room. It stands in for any hung local server (a sound
// server too, at path()).
class SilentBus {
public:
    explicit SilentBus(const std::filesystem::path& path, bool full = false) : path_(path) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const auto* at = reinterpret_cast<sockaddr*>(&address);
        // A queue of none still takes one connection.
        if (socket_ < 0 || path.native().size() >= sizeof address.sun_path || ::bind(socket_, at, sizeof address) != 0 ||
            ::listen(socket_, full ? 0 : 64) != 0 ||
            (full && ((queued_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) < 0 ||
                      ::connect(queued_, at, sizeof address) != 0))) {
            path_.clear();
        }
    }
    ~SilentBus() { hangUp(); }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

    // Empty when the socket could not be made.
    std::string address() const { return path_.empty() ? std::string() : "unix:path=" + path_.string(); }
    // Where it listens; empty when it does not.
    const std::filesystem::path& path() const { return path_; }
    // Whether anyone has connected: a connection waits to be taken, as none ever is. Not for a full one.
    bool called() const {
        pollfd listening{socket_, POLLIN, 0};
        return socket_ >= 0 && ::poll(&listening, 1, 0) > 0;
    }
    // Closes the socket, and with it every connection still waiting there.
    void hangUp() {
        for (int* open : {&socket_, &queued_}) {
            if (*open >= 0) ::close(*open);
            *open = -1;
        }
    }

private:
    int socket_ = -1;
    int queued_ = -1;
    std::filesystem::path path_;
};

} // namespace orvane::testing
