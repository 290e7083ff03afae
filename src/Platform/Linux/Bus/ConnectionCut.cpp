#include "Platform/Linux/Bus/ConnectionCut.hpp"

#include "Platform/Linux/Bus/BusAddress.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

namespace orvane::linux_platform {
namespace {

// How soon a socket the library had not opened yet when its time was up is looked for again.
constexpr std::chrono::milliseconds kLookAgain{20};

// Where the peer of the local socket `descriptor` listens, named as socketName names it; none for any other
// descriptor.
std::optional<std::string> peerName(int descriptor) {
    sockaddr_un peer{};
    socklen_t size = sizeof peer;
    if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sun_family != AF_UNIX)
        return std::nullopt;
    const std::size_t length = size > offsetof(sockaddr_un, sun_path) ? size - offsetof(sockaddr_un, sun_path) : 0;
    if (length == 0) return std::nullopt;
    if (peer.sun_path[0] == '\0') return "@" + std::string(peer.sun_path + 1, length - 1);
    return std::string(peer.sun_path, ::strnlen(peer.sun_path, length));
}

// Whether the peer's name `found` is the socket `wanted` names: the same name, or the same file by another way.
bool sameSocket(const std::string& found, const std::string& wanted) {
    if (found == wanted) return true;
    if (found.empty() || wanted.empty() || found.front() != '/' || wanted.front() != '/') return false;
    std::error_code error;
    const auto one = std::filesystem::weakly_canonical(found, error);
    if (error) return false;
    return one == std::filesystem::weakly_canonical(wanted, error) && !error;
}

// The process's open sockets whose peer listens at `wanted`: each descriptor with its socket's inode, which tells a
// socket opened since from one that had the same number before.
std::set<std::pair<int, ino_t>> socketsTo(const std::string& wanted) {
    std::set<std::pair<int, ino_t>> found;
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder) return found;
    while (const dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || number == ::dirfd(folder)) continue;
        const int descriptor = static_cast<int>(number);
        struct stat info {};
        if (::fstat(descriptor, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
        const auto peer = peerName(descriptor);
        if (peer && sameSocket(*peer, wanted)) found.emplace(descriptor, info.st_ino);
    }
    ::closedir(folder);
    return found;
}

// One connect under a cut at a time in the whole program: a socket new since a run began is then that run's library's,
// not another run's (the toolkit makes its connections one at a time anyway, so none waits longer for it).
std::mutex& runs() {
    static std::mutex one;
    return one;
}

// Shuts down `open` when its descriptor still holds that socket: a descriptor closed since the scan may hold another
// by now.
void shutDown(const std::pair<int, ino_t>& open) {
    const int copy = ::fcntl(open.first, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return;
    struct stat info {};
    if (::fstat(copy, &info) == 0 && info.st_ino == open.second) leadNowhere(copy);
    ::close(copy);
}

} // namespace

void leadNowhere(int descriptor) {
    if (descriptor >= 0) ::shutdown(descriptor, SHUT_RDWR);
}

ConnectionCut::Outcome ConnectionCut::run(const std::string& address, std::chrono::milliseconds within,
                                          const std::function<void()>& connect) {
    const std::string wanted = socketName(address).value_or(std::string());
    const std::lock_guard one(runs());
    const auto deadline = std::chrono::steady_clock::now() + within;
    std::set<std::pair<int, ino_t>> before;
    {
        const std::lock_guard lock(mutex_);
        if (cut_) return Outcome::refused;
        running_ = true;
        before = socketsTo(wanted);
    }
    bool shut = false;
    std::thread watch([&] {
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, deadline, [&] { return !running_ || cut_; });
        // Until the connect returns: the library may not have opened its socket yet when the time is up.
        while (running_) {
            for (const auto& open : socketsTo(wanted)) {
                if (before.count(open)) continue;
                shutDown(open);
                shut = true;
            }
            changed_.wait_for(lock, kLookAgain, [&] { return !running_; });
        }
    });
    connect();
    {
        const std::lock_guard lock(mutex_);
        running_ = false;
        changed_.notify_all();
    }
    watch.join();
    return shut ? Outcome::cut : Outcome::done;
}

void ConnectionCut::cut() {
    const std::lock_guard lock(mutex_);
    cut_ = true;
    changed_.notify_all();
}

} // namespace orvane::linux_platform
