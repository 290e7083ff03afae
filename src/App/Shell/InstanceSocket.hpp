#pragma once

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Where a running program listens for the later starts that hand it their arguments: a socket file in a folder of
// the user's, or a name in the abstract socket namespace, which no file operation can remove or replace. Anyone may
// connect to either, so both ends check who the other is (`linux_platform::socketPeer`).
class SocketAddress {
public:
    // The socket file at `path`; none when the path is too long for a socket's address.
    static std::optional<SocketAddress> file(const std::filesystem::path& path);
    // The abstract name `name` (no NUL in it, and short: it is cut to what an address holds).
    static SocketAddress abstract(std::string_view name);

    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t size() const { return size_; }
    bool isFile() const { return address_.sun_path[0] != '\0'; }
    // As the user reads it: the path, or the abstract name after an "@".
    std::string text() const;

private:
    sockaddr_un address_{};
    socklen_t size_ = 0;
};

// What a later start and the running program say to each other. The running program speaks first, with a greeting
// that shows it is one (a program of the user's that merely listens where the start looks is handed nothing); the
// start then sends its arguments, each ended by a NUL, and closes its side; the running program answers with one
// byte once it has them all.
namespace InstanceSocket {

// The running program's greeting; the digit is the version of this exchange.
inline constexpr std::string_view kGreeting = "Orvane instance 1\n";
// The running program's answer once it has the whole message.
inline constexpr char kTaken = '\1';
// Arguments are paths and a few flags; anything larger is not a start of ours.
inline constexpr std::size_t kMaxMessageBytes = 1 << 20;

std::string encode(const std::vector<std::string>& arguments);
std::vector<std::string> decode(std::string_view message);

} // namespace InstanceSocket

} // namespace orvane
