#include "Platform/Linux/LinuxProcessTable.hpp"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace orvane::linux_platform {

std::optional<std::int32_t> LinuxProcessTable::parentOf(std::int32_t pid) const {
    if (pid < 1) return std::nullopt;
    std::ifstream file(proc_ / std::to_string(pid) / "stat");
    if (!file) return std::nullopt;
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return parentInStat(stat);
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
