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

// Where a running program listens for the later starts that hand it their arguments: a socket file in a folder
// private to the user. Never a name in the abstract socket namespace, which any local user may take first. Another
// process of the user's may still listen there, so both ends check who the other is (`linux_platform::socketPeer`).
class SocketAddress {
public:
    // The socket file at `path`; none when the path is too long for a socket's address.
    static std::optional<SocketAddress> file(const std::filesystem::path& path);

    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t size() const { return size_; }
    // The path, as the user reads it.
    std::string text() const { return address_.sun_path; }

private:
    sockaddr_un address_{};
    socklen_t size_ = 0;
};

// What a later start and the running program say to each other. The running program speaks first, with a greeting
// that shows it is one (a program of the user's that merely listens where the start looks is handed nothing) and
// which version of this exchange it speaks; the start then sends its arguments, each ended by a NUL, and closes its
// side; the running program answers with one byte once it has them all.
namespace InstanceSocket {

// The running program's greeting is this, the number of the exchange it speaks, and a line feed: "Orvane instance
// 1\n". A build that changes the exchange gives it a new number, so that each start can tell a running program of
// another build from one that is no Orvane, and say so.
inline constexpr std::string_view kGreetingStart = "Orvane instance ";
inline constexpr int kExchange = 1;
std::string greeting();

// What the bytes a start has received so far, from the start of the connection, say.
enum class Greeted {
    partly,          // a beginning of a greeting: more is to come
    ours,            // the whole greeting of this exchange
    anotherExchange, // the whole greeting of a build that speaks another exchange
    notOrvane,       // no greeting of Orvane's
};
Greeted judgeGreeting(std::string_view received);
// The running program's answer once it has the whole message.
inline constexpr char kTaken = '\1';
// Arguments are paths and a few flags; anything larger is not a start of ours.
inline constexpr std::size_t kMaxMessageBytes = 1 << 20;

std::string encode(const std::vector<std::string>& arguments);
std::vector<std::string> decode(std::string_view message);

// The program file a process of the user's runs, when it is not the file this process runs: the program of another
// build, or another program. `replaced`: the file has since been removed or replaced, as an update does to the
// program of a build that still runs.
struct OtherProgram {
    std::string path;
    bool replaced = false;
};
// None when `pid` runs this very file, or when that can't be told.
std::optional<OtherProgram> otherProgramOf(pid_t pid);

} // namespace InstanceSocket

} // namespace orvane
