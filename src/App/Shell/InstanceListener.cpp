#include "App/Shell/InstanceListener.hpp"

#include "Platform/Linux/Ownership/SocketPeer.hpp"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace orvane {

struct InstanceListener::Listener {
    int descriptor = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    ~Listener() {
        notifier.reset();
        ::close(descriptor);
    }
};

struct InstanceListener::Incoming {
    QSocketNotifier* notifier; // a child of the listener
    std::uint64_t order = 0;   // when it was taken
    std::string data;
    ScopedTask deadline;
};

InstanceListener::InstanceListener(std::shared_ptr<Scheduler> scheduler) : scheduler_(std::move(scheduler)) {}

InstanceListener::~InstanceListener() { close(); }

int InstanceListener::listenAt(const SocketAddress& address) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) return errno;
    auto listener = std::make_unique<Listener>();
    listener->descriptor = descriptor;
    if (::bind(descriptor, address.get(), address.size()) != 0) return errno;
    if (::chmod(address.text().c_str(), 0600) != 0) return errno;
    if (::listen(descriptor, SOMAXCONN) != 0) return errno;
    listener->notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    connect(listener->notifier.get(), &QSocketNotifier::activated, this, [this, descriptor] { accept(descriptor); });
    listeners_.push_back(std::move(listener));
    return 0;
}

void InstanceListener::stop() {
    resumeListening_.cancel();
    while (!incoming_.empty()) finish(incoming_.begin()->first);
    for (const auto& listener : listeners_) listener->notifier.reset();
}

void InstanceListener::close() {
    stop();
    listeners_.clear();
}

void InstanceListener::accept(int listener) {
    for (;;) {
        const int descriptor = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE) {
                for (const auto& each : listeners_) {
                    if (each->notifier) each->notifier->setEnabled(false);
                }
                resumeListening_ = scheduler_->after(1.0, [this] {
                    for (const auto& each : listeners_) {
                        if (each->notifier) each->notifier->setEnabled(true);
                    }
                });
            }
            return;
        }
        const auto peer = linux_platform::socketPeer(descriptor);
        if (!peer || !peer->isThisUser()) {
            ::close(descriptor);
            continue;
        }
        // Crowded: the start that has waited longest goes (a real start sends its message at once, so it is one
        // that never finishes, or one that tries again), never the newest.
        if (int(incoming_.size()) >= kMaxWaitingStarts) {
            const auto oldest = std::min_element(incoming_.begin(), incoming_.end(), [](const auto& a, const auto& b) {
                return a.second->order < b.second->order;
            });
            finish(oldest->first);
        }
        // The greeting fits an empty socket's buffer whole: the start hands over nothing before it has read it.
        const std::string greeting = InstanceSocket::greeting();
        if (::send(descriptor, greeting.data(), greeting.size(), MSG_NOSIGNAL | MSG_DONTWAIT) !=
            ssize_t(greeting.size())) {
            ::close(descriptor);
            continue;
        }
        auto& incoming = *incoming_.emplace(descriptor, std::make_unique<Incoming>()).first->second;
        incoming.order = accepted_++;
        incoming.notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
        connect(incoming.notifier, &QSocketNotifier::activated, this, [this, descriptor] { read(descriptor); });
        // Dropped with its connection, so a deadline that outlives it does nothing.
        incoming.deadline = scheduler_->after(kMessageTimeoutSeconds, [this, descriptor] { finish(descriptor); });
        // A start's message may be there already: taken now, before any later connection can crowd it out.
        read(descriptor);
    }
}

void InstanceListener::read(int descriptor) {
    const auto found = incoming_.find(descriptor);
    if (found == incoming_.end()) return;
    std::string& data = found->second->data;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(descriptor, buffer, sizeof buffer, 0);
        if (got > 0) {
            data.append(buffer, std::size_t(got));
            if (data.size() > InstanceSocket::kMaxMessageBytes) return finish(descriptor);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // The peer ended its message, and what arrived is all of it; a broken connection delivers nothing. Every
        // argument ends with a NUL: anything else was cut off. A start without arguments sends nothing.
        if (got < 0 || (!data.empty() && data.back() != '\0')) return finish(descriptor);
        const std::string message = std::move(data); // `data` goes with the connection
        // Told before the connection closes, so the start knows it may exit.
        ::send(descriptor, &InstanceSocket::kTaken, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        finish(descriptor);
        if (onArguments) onArguments(InstanceSocket::decode(message));
        return;
    }
}

// Runs once per connection, whether the peer ended it or it was dropped.
void InstanceListener::finish(int descriptor) {
    const auto found = incoming_.find(descriptor);
    if (found == incoming_.end()) return;
    std::unique_ptr<Incoming> incoming = std::move(found->second);
    incoming_.erase(found);
    incoming->deadline.cancel();
    // The notifier may be the one whose signal runs now: it goes once the event loop is back.
    incoming->notifier->setEnabled(false);
    incoming->notifier->deleteLater();
    ::close(descriptor);
}

} // namespace orvane
