/*
 * Carries bytes from the device or pipe to the tracker: wait in poll, read what is there, hand on
 * each complete record in order and keep the remainder. The tracker sets poll's timeout, so
 * silence with contacts down repeats the frame, while silence without them waits for as long as it
 * takes.
 */
#include "Platform/Linux/Touch/EvdevContactReader.hpp"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace orvane::linux_platform {

EvdevContactReader::Outcome EvdevContactReader::run(int stopFd) {
    // Whole records only: a read may end inside one, whose start waits here for the rest.
    std::array<char, 64 * sizeof(input_event)> buffer{};
    std::size_t pending = 0;
    // A requested stop leaves the contacts as they are and sends no last frame; the other two ends
    // lift them first.
    const auto finish = [&](End end, std::string error = {}) {
        if (end != End::stopped) tracker_.endContacts();
        return Outcome{end, std::move(error)};
    };
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const nfds_t count = stopFd >= 0 ? 2 : 1;
        const int timeout = tracker_.hasContacts() ? static_cast<int>(repeatInterval_.count()) : -1;
        const int ready = ::poll(fds, count, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return finish(End::failed, std::strerror(errno));
        }
        if (ready == 0) {
            tracker_.repeatFrame();
            continue;
        }
        // Checked before the device, so a stop wins even while events are waiting.
        if (count == 2 && fds[1].revents != 0) return finish(End::stopped);
        if (fds[0].revents == 0) continue;

        const ssize_t n = ::read(fd_, buffer.data() + pending, buffer.size() - pending);
        if (n == 0) return finish(End::endOfStream);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return finish(End::failed, std::strerror(errno));
        }
        pending += static_cast<std::size_t>(n);
        const std::size_t whole = pending / sizeof(input_event);
        for (std::size_t i = 0; i < whole; ++i) {
            input_event event;
            std::memcpy(&event, buffer.data() + i * sizeof(input_event), sizeof event);
            tracker_.handle(event);
        }
        const std::size_t used = whole * sizeof(input_event);
        // With 24-byte records, 60 pending bytes hold two whole ones; the other 12 move to the
        // front, where the next read appends to them.
        std::memmove(buffer.data(), buffer.data() + used, pending - used);
        pending -= used;
    }
}

} // namespace orvane::linux_platform
