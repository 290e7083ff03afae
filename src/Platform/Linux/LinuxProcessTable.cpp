#include "Platform/Linux/LinuxProcessTable.hpp"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace orvane::linux_platform {

std::optional<std::int32_t> LinuxProcessTable::parentOf(std::int32_t pid) const {
    if (pid < 1) return std::nullopt;
    // Read with plain calls: a process that ends between the open and the read fails the read (ESRCH), which the
    // standard streams would throw. One stat line is far shorter than the buffer.
    const int fd = ::open((proc_ / std::to_string(pid) / "stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char buffer[4096];
    ssize_t got = 0;
    do {
        got = ::read(fd, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got <= 0) return std::nullopt;
    return parentInStat(std::string_view(buffer, static_cast<std::size_t>(got)));
}

std::optional<std::int32_t> LinuxProcessTable::parentInStat(std::string_view stat) {
    // "pid (command) state ppid …": the command may hold spaces and parentheses, so look after its last ')'.
    const auto close = stat.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    auto rest = stat.substr(close + 1);
    const auto stateAt = rest.find_first_not_of(' ');
    if (stateAt == std::string_view::npos) return std::nullopt;
    rest = rest.substr(stateAt + 1);
    const auto ppidAt = rest.find_first_not_of(' ');
    if (ppidAt == std::string_view::npos) return std::nullopt;
    rest = rest.substr(ppidAt);
    std::int32_t parent = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parent);
    if (error != std::errc{} || end == rest.data()) return std::nullopt;
    return parent;
}

} // namespace orvane::linux_platform
