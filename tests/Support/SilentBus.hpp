#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace orvane::testing {

// A bus that accepts and never answers, as a hung or stopped daemon does: its socket takes connections (the system
// queues them) and nothing ever reads them. address() is empty when the socket could not be made.
class SilentBus {
public:
    explicit SilentBus(const std::filesystem::path& path) : path_(path) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (socket_ < 0 || path.native().size() >= sizeof address.sun_path ||
            ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(socket_, 64) != 0) {
            path_.clear();
        }
    }
    ~SilentBus() {
        if (socket_ >= 0) ::close(socket_);
    }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

    std::string address() const { return path_.empty() ? std::string() : "unix:path=" + path_.string(); }

private:
    int socket_ = -1;
    std::filesystem::path path_;
};

} // namespace orvane::testing
