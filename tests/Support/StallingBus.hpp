#pragma once

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

// A bus that answers the first connection it takes and then stalls: the first is relayed to the real bus at
// `busAddress` ("unix:path=…" or "unix:abstract=…"), and every later one is taken and never read, as with a daemon
// that hangs between two connections a few moments apart. A program that checked the bus on its first connection
// finds every later one silent.
class StallingBus {
public:
    StallingBus(const std::filesystem::path& path, const std::string& busAddress) {
        sockaddr_un bus{};
        socklen_t busSize = 0;
        sockaddr_un own{};
        own.sun_family = AF_UNIX;
        if (!parse(busAddress, bus, busSize) || path.native().size() >= sizeof own.sun_path) return;
        std::strncpy(own.sun_path, path.c_str(), sizeof own.sun_path - 1);
        listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        stop_ = ::eventfd(0, EFD_CLOEXEC);
        if (listening_ < 0 || stop_ < 0 || ::bind(listening_, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0 ||
            ::listen(listening_, 64) != 0) {
            return;
        }
        path_ = path;
        relay_ = std::thread([this, bus, busSize] { serve(bus, busSize); });
    }
    ~StallingBus() {
        if (relay_.joinable()) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(stop_, &one, sizeof one);
            relay_.join();
        }
        for (const int open : held_) ::close(open);
        for (const int open : {listening_, stop_}) {
            if (open >= 0) ::close(open);
        }
    }
    StallingBus(const StallingBus&) = delete;
    StallingBus& operator=(const StallingBus&) = delete;

    // Empty when it could not listen.
    std::string address() const { return path_.empty() ? std::string() : "unix:path=" + path_.string(); }
    // How many connections it has taken after the first, and holds.
    int held() const { return heldCount_.load(); }

private:
    static bool parse(const std::string& address, sockaddr_un& socket, socklen_t& size) {
        socket.sun_family = AF_UNIX;
        for (const std::string kind : {"path=", "abstract="}) {
            const auto at = address.find(kind);
            if (at == std::string::npos) continue;
            const std::string name = address.substr(at + kind.size(), address.find(',', at) - at - kind.size());
            const bool abstract = kind == "abstract=";
            if (name.empty() || name.size() + 1 >= sizeof socket.sun_path) return false;
            std::memcpy(socket.sun_path + (abstract ? 1 : 0), name.data(), name.size());
            size = socklen_t(offsetof(sockaddr_un, sun_path) + name.size() + 1);
            return true;
        }
        return false;
    }

    // Copies what `from` has to `to`; false once either is done.
    static bool pass(int from, int to) {
        char bytes[4096];
        const ssize_t got = ::read(from, bytes, sizeof bytes);
        if (got <= 0) return false;
        for (ssize_t sent = 0; sent < got;) {
            const ssize_t wrote = ::send(to, bytes + sent, std::size_t(got - sent), MSG_NOSIGNAL);
            if (wrote <= 0) return false;
            sent += wrote;
        }
        return true;
    }

    void serve(sockaddr_un bus, socklen_t busSize) {
        int client = -1, upstream = -1;
        bool first = true;
        for (;;) {
            pollfd watched[] = {
                {stop_, POLLIN, 0}, {listening_, POLLIN, 0}, {client, POLLIN, 0}, {upstream, POLLIN, 0}};
            if (::poll(watched, 4, -1) < 0) continue;
            if (watched[0].revents) break;
            if (watched[1].revents & POLLIN) {
                const int taken = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
                if (taken >= 0 && first) {
                    first = false;
                    client = taken;
                    upstream = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    if (upstream < 0 || ::connect(upstream, reinterpret_cast<sockaddr*>(&bus), busSize) != 0) {
                        for (int* open : {&client, &upstream}) {
                            if (*open >= 0) ::close(*open);
                            *open = -1;
                        }
                    }
                } else if (taken >= 0) {
                    held_.push_back(taken);
                    ++heldCount_;
                }
            }
            const bool ended = (watched[2].revents && !pass(client, upstream)) ||
                               (watched[3].revents && !pass(upstream, client));
            if (ended) {
                ::close(client);
                ::close(upstream);
                client = upstream = -1;
            }
        }
        for (const int open : {client, upstream}) {
            if (open >= 0) ::close(open);
        }
    }

    std::filesystem::path path_;
    int listening_ = -1;
    int stop_ = -1;
    std::thread relay_;
    // The relay's thread's until it has ended.
    std::vector<int> held_;
    std::atomic<int> heldCount_{0};
};

} // namespace orvane::testing
