/*
 * Runs a small server on a Unix socket in the abstract namespace that sends each client an "OK "
 * greeting with no newline, then hangs up. The constructor binds, listens and starts one thread,
 * and that thread alone owns the connections, so the peer list needs no lock. The atomic stop flag
 * is what the destructor uses to end the thread.
 */
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

// A program at a bus's address that answers each connection with one line that goes on for `lineBytes` bytes, as a
// broken or hostile program that took the address may.
class LongGreeting {
public:
    LongGreeting(const std::string& abstractName, std::size_t lineBytes) : lineBytes_(lineBytes) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The zero byte left at sun_path[0] makes the name abstract, so no file is created. The
        // length passed to bind counts just the name's own bytes, since trailing zeros would
        // become part of the name.
        std::memcpy(address.sun_path + 1, abstractName.data(), abstractName.size());
        const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + abstractName.size());
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 64) != 0) {
            return;
        }
        listening_ = true;
        thread_ = std::thread([this] { serve(); });
    }
    ~LongGreeting() {
        // The thread is joined before the listener closes, so it never polls a closed descriptor.
        // The 50 ms poll timeout bounds how soon it sees the flag.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    bool listening() const { return listening_; }

private:
    struct Peer {
        int socket;
        std::size_t sent;
    };

    void serve() {
        std::string chunk(64 * 1024, 'A');
        chunk.replace(0, 3, "OK ");
        std::vector<Peer> peers;
        while (!stop_) {
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            for (const Peer& peer : peers) fds.push_back({peer.socket, POLLOUT, 0});
            ::poll(fds.data(), fds.size(), 50);
            std::vector<Peer> left;
            // Peer i matches fds[i + 1] because slot 0 is the listener and new peers are added
            // after this loop.
            for (std::size_t i = 0; i < peers.size(); ++i) {
                Peer& peer = peers[i];
                if (fds[i + 1].revents & POLLOUT) {
                    // Only the first send includes "OK ". With lineBytes 100000, a full first send
                    // of 65536 leaves 34464, sent from offset 3 as plain 'A's.
                    const std::size_t from = peer.sent == 0 ? 0 : 3;
                    const ssize_t sent =
                        ::send(peer.socket, chunk.data() + from, std::min(chunk.size() - from, lineBytes_ - peer.sent),
                               MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (sent > 0) peer.sent += std::size_t(sent);
                }
                // Once the line is out, or the other end has gone, the connection is closed.
                if (peer.sent >= lineBytes_ || (fds[i + 1].revents & (POLLERR | POLLHUP))) {
                    ::close(peer.socket);
                } else {
                    left.push_back(peer);
                }
            }
            peers.swap(left);
            if (fds[0].revents & POLLIN) {
                const int accepted = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (accepted >= 0) peers.push_back({accepted, 0});
            }
        }
        for (const Peer& peer : peers) ::close(peer.socket);
    }

    std::size_t lineBytes_;
    int listener_ = -1;
    bool listening_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace orvane::testing
