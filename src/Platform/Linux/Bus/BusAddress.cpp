#include "Platform/Linux/Bus/BusAddress.hpp"

#include "Base/Support/Text.hpp"
#include "Platform/Linux/Ownership/SocketPeer.hpp"
#include "Platform/Linux/Process/ProgramEnvironment.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace orvane::linux_platform {
namespace {

// A bus's answer to the program's greeting is "OK" and the bus's 32-digit id, or a short list of ways to greet it:
// a line longer than this is no bus's.
constexpr std::size_t kGreetingLineLimit = 512;

// A byte as two hex digits.
std::string inHex(char byte) {
    static constexpr char digits[] = "0123456789abcdef";
    return {digits[(unsigned char)byte >> 4], digits[(unsigned char)byte & 15]};
}

struct LocalSocket {
    sockaddr_un address{};
    socklen_t size = 0;
    std::string text;
};

// The local sockets an address lists ("unix:path=…" or "unix:abstract=…", several split by ";"), in its order. None
// when it lists anything else (TCP, and the kinds that start a program): nobody can tell who listens there, and a
// library tries each in turn.
std::optional<std::vector<LocalSocket>> localSockets(std::string_view address) {
    std::vector<LocalSocket> found;
    while (!address.empty()) {
        const auto end = address.find(';');
        std::string_view entry = address.substr(0, end);
        address.remove_prefix(end == std::string_view::npos ? address.size() : end + 1);
        if (entry.rfind("unix:", 0) != 0) return std::nullopt;
        entry.remove_prefix(5);
        std::optional<LocalSocket> socket;
        while (!entry.empty()) {
            const auto comma = entry.find(',');
            const std::string_view pair = entry.substr(0, comma);
            entry.remove_prefix(comma == std::string_view::npos ? entry.size() : comma + 1);
            const bool path = pair.rfind("path=", 0) == 0;
            if (!path && pair.rfind("abstract=", 0) != 0) continue;
            const auto name = text::percentDecoded(pair.substr(path ? 5 : 9));
            socket.emplace();
            socket->address.sun_family = AF_UNIX;
            // A file's name ends with a NUL; an abstract one starts with it.
            if (!name || name->empty() || name->size() + 1 > sizeof socket->address.sun_path) return std::nullopt;
            std::memcpy(socket->address.sun_path + (path ? 0 : 1), name->data(), name->size());
            socket->size = socklen_t(offsetof(sockaddr_un, sun_path) + name->size() + 1);
            socket->text = path ? *name : "@" + *name;
        }
        if (!socket) return std::nullopt;
        found.push_back(std::move(*socket));
    }
    return found;
}

int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return int(std::clamp<long long>(left, 0, 1 << 30));
}

std::string inSeconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point deadline) {
    return std::to_string(std::chrono::ceil<std::chrono::seconds>(deadline - from).count()) + " seconds";
}

struct Descriptor {
    int value = -1;
    ~Descriptor() {
        if (value >= 0) ::close(value);
    }
};

// Empty when the bus that took `connection` is one to take, as whyBusIsNotToTake says.
std::string whyNotToTake(int connection, std::chrono::steady_clock::time_point from,
                         std::chrono::steady_clock::time_point deadline, bool& silent) {
    if (auto why = whyPeerIsNotTheUsers(connection); !why.empty()) return why;
    // The greeting of the EXTERNAL kind, which names the user by the digits of their id in hex.
    std::string greeting = std::string(1, '\0') + "AUTH EXTERNAL ";
    for (const char digit : std::to_string(::geteuid())) greeting += inHex(digit);
    greeting += "\r\n";
    if (::send(connection, greeting.data(), greeting.size(), MSG_NOSIGNAL) != ssize_t(greeting.size()))
        return std::strerror(errno);
    std::string line;
    while (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) {
        if (line.size() >= kGreetingLineLimit) return "its greeting is not a bus's (a line of over " +
                                                      std::to_string(kGreetingLineLimit) + " bytes)";
        pollfd readable{connection, POLLIN, 0};
        const int waited = ::poll(&readable, 1, millisecondsUntil(deadline));
        if (waited < 0 && errno == EINTR) continue;
        if (waited == 0) {
            silent = true;
            return "it did not answer within " + inSeconds(from, deadline);
        }
        char bytes[kGreetingLineLimit];
        const ssize_t got = ::recv(connection, bytes, kGreetingLineLimit - line.size(), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return "it closed the connection";
        line.append(bytes, std::size_t(got));
    }
    if (line.rfind("OK ", 0) != 0) return "it did not take the program's greeting";
    return {};
}

} // namespace

std::string sessionBusAddress() {
    // As the desktop gave it: the libraries inside the program may be given another (LibrarySessionBus).
    if (const auto given = ProgramEnvironment::asFound("DBUS_SESSION_BUS_ADDRESS"); given && !given->empty())
        return *given;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/') return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    if (::stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return {};
    return socketAddress(socket);
}

std::string socketAddress(const std::string& path) {
    // As an address's value: every byte but the few plain ones escaped.
    std::string escaped;
    for (const char c : path) {
        const bool plain = std::isalnum((unsigned char)c) || std::strchr("-_/.\\*", c);
        escaped += plain ? std::string(1, c) : "%" + inHex(c);
    }
    return "unix:path=" + escaped;
}

std::optional<std::string> socketPath(const std::string& address) {
    const auto sockets = localSockets(address);
    if (!sockets || sockets->size() != 1 || sockets->front().address.sun_path[0] == '\0') return std::nullopt;
    return sockets->front().text;
}

std::vector<std::string> socketNames(const std::string& address) {
    std::vector<std::string> names;
    if (const auto sockets = localSockets(address)) {
        for (const auto& socket : *sockets) names.push_back(socket.text);
    }
    return names;
}

std::optional<std::string> socketName(const std::string& address) {
    auto names = socketNames(address);
    if (names.size() != 1) return std::nullopt;
    return std::move(names.front());
}

std::optional<std::string> whyListenerIsNotTheUsers(const std::string& address) {
    const auto sockets = localSockets(address);
    if (!sockets) return std::nullopt;
    for (const auto& socket : *sockets) {
        const Descriptor connection{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
        if (connection.value < 0) return std::nullopt;
        if (::connect(connection.value, reinterpret_cast<const sockaddr*>(&socket.address), socket.size) == 0)
            return whyPeerIsNotTheUsers(connection.value);
    }
    return std::nullopt;
}

std::string whyBusIsNotToTake(const std::string& address, std::chrono::steady_clock::time_point deadline,
                              bool& silent) {
    silent = false;
    const auto from = std::chrono::steady_clock::now();
    const auto sockets = localSockets(address);
    if (!sockets || sockets->empty()) return address.empty() ? "there is none" : "it is not a local socket";
    std::string why;
    // As the libraries do, the first that takes a connection is the bus.
    for (const auto& socket : *sockets) {
        const Descriptor connection{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
        if (connection.value < 0) return std::strerror(errno);
        // A bus whose queue of new connections is full (a stopped one) holds connect(2) until the send time-out.
        const int left = std::max(millisecondsUntil(deadline), 1);
        const timeval wait{left / 1000, (left % 1000) * 1000};
        ::setsockopt(connection.value, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        if (::connect(connection.value, reinterpret_cast<const sockaddr*>(&socket.address), socket.size) == 0) {
            why = whyNotToTake(connection.value, from, deadline, silent);
            return why.empty() ? why : socket.text + ": " + why;
        }
        silent = errno == EAGAIN || errno == EINPROGRESS;
        why = socket.text + ": " + (silent ? "it did not take a connection within " + inSeconds(from, deadline)
                                           : std::string(std::strerror(errno)));
        if (silent) return why;
    }
    return why;
}

} // namespace orvane::linux_platform
