#include "App/Shell/InstanceSocket.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unistd.h>

namespace orvane {

std::optional<SocketAddress> SocketAddress::file(const std::filesystem::path& path) {
    SocketAddress address;
    address.address_.sun_family = AF_UNIX;
    const auto& text = path.native();
    if (text.empty() || text.size() >= sizeof address.address_.sun_path || text.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    std::memcpy(address.address_.sun_path, text.data(), text.size());
    address.size_ = socklen_t(sizeof address.address_);
    return address;
}

SocketAddress SocketAddress::abstract(std::string_view name) {
    SocketAddress address;
    address.address_.sun_family = AF_UNIX;
    // An abstract name is the bytes after a leading NUL, as many as the address's length says.
    const std::size_t length = std::min(name.size(), sizeof address.address_.sun_path - 1);
    std::memcpy(address.address_.sun_path + 1, name.data(), length);
    address.size_ = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + length);
    return address;
}

std::string SocketAddress::text() const {
    if (isFile()) return address_.sun_path;
    const std::size_t length = size_ - offsetof(sockaddr_un, sun_path) - 1;
    return "@" + std::string(address_.sun_path + 1, length);
}

namespace InstanceSocket {

std::string encode(const std::vector<std::string>& arguments) {
    std::string message;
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

} // namespace InstanceSocket

} // namespace orvane
