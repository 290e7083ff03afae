/*
 * Builds and reads the texts a later start and the running program exchange, and the addresses
 * where they meet. A start passes all bytes received so far to `judgeGreeting` until the verdict
 * is no longer `partly`, and sends what `encode` made only once it is `ours`; `decode` undoes that
 * at the other end. The functions keep no state between calls, so the callers do the buffering.
 */
#include "App/Shell/InstanceSocket.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

std::optional<SocketAddress> SocketAddress::file(const std::filesystem::path& path) {
    SocketAddress address;
    address.address_.sun_family = AF_UNIX;
    const auto& text = path.native();
    // A path as long as `sun_path` is refused too: the zeroed byte left after the copy ends the
    // string that `text()` reads. An embedded NUL would cut the path short.
    if (text.empty() || text.size() >= sizeof address.address_.sun_path || text.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    std::memcpy(address.address_.sun_path, text.data(), text.size());
    address.size_ = socklen_t(sizeof address.address_);
    return address;
}

namespace InstanceSocket {

namespace {

// Longer than any exchange's number is written.
constexpr std::size_t kMaxExchangeDigits = 9;

} // namespace

std::string greeting() { return std::string(kGreetingStart) + std::to_string(kExchange) + "\n"; }

Greeted judgeGreeting(std::string_view received) {
    // A program that greets otherwise is told apart at its first byte that differs, not at a deadline.
    if (received.size() <= kGreetingStart.size()) {
        // "Orv" is `partly`, "Orx" is not; no bytes at all also count as a beginning.
        return kGreetingStart.starts_with(received) ? Greeted::partly : Greeted::notOrvane;
    }
    if (!received.starts_with(kGreetingStart)) return Greeted::notOrvane;
    const std::string_view rest = received.substr(kGreetingStart.size());
    // With digits only, the search gives `npos`, which `min` turns into the length: "12" is still
    // `partly`, "12\n" is complete.
    const auto digits = std::min(rest.find_first_not_of("0123456789"), rest.size());
    if (digits > kMaxExchangeDigits) return Greeted::notOrvane;
    if (digits == rest.size()) return Greeted::partly;
    if (digits == 0 || rest[digits] != '\n' || digits + 1 != rest.size()) return Greeted::notOrvane;
    // Compared as text, so "01" is not exchange 1.
    return rest.substr(0, digits) == std::to_string(kExchange) ? Greeted::ours : Greeted::anotherExchange;
}

std::string encode(const std::vector<std::string>& arguments) {
    std::string message;
    // An empty argument survives as a lone NUL, while an empty list gives an empty message.
    for (const auto& argument : arguments) {
        message += argument;
        message += '\0';
    }
    return message;
}

std::vector<std::string> decode(std::string_view message) {
    std::vector<std::string> arguments;
    while (!message.empty()) {
        const auto end = message.find('\0');
        arguments.emplace_back(message.substr(0, end));
        message.remove_prefix(end == std::string_view::npos ? message.size() : end + 1);
    }
    return arguments;
}

std::optional<OtherProgram> otherProgramOf(pid_t pid) {
    // The link leads to the file the process runs even once that file has been removed or replaced.
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    struct stat theirs {}, ours {};
    if (::stat(link.c_str(), &theirs) != 0 || ::stat("/proc/self/exe", &ours) != 0) return std::nullopt;
    // Device and inode together identify a file, whatever path led to it.
    if (theirs.st_dev == ours.st_dev && theirs.st_ino == ours.st_ino) return std::nullopt;
    std::error_code failed;
    std::string path = std::filesystem::read_symlink(link, failed).string();
    if (failed) return std::nullopt;
    // Linux appends this to the link's target once the file's name is gone.
    constexpr std::string_view kGone = " (deleted)";
    const bool replaced = path.ends_with(kGone);
    if (replaced) path.resize(path.size() - kGone.size());
    return OtherProgram{std::move(path), replaced};
}

} // namespace InstanceSocket

} // namespace orvane
