#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace orvane::linux_platform {

// The session bus's address as the desktop hands it to its programs: DBUS_SESSION_BUS_ADDRESS, else the socket "bus"
// in the user's runtime folder where one is there (a systemd user session). Empty without either: a session bus is
// never started for the program, as GIO's and libdbus's own lookups would (they run a launcher program).
std::string sessionBusAddress();

// The address of the local socket at `path`.
std::string socketAddress(const std::string& path);

// The file of the one local socket `address` names ("unix:path=…"); none for an abstract socket, several sockets or
// any other kind.
std::optional<std::string> socketPath(const std::string& address);

// The local sockets `address` names, in its order, each as a file's path or, for an abstract socket, its name behind
// an "@"; none when it names anything else too.
std::vector<std::string> socketNames(const std::string& address);

// The one local socket `address` names, as socketNames names it; none for several sockets or any other kind.
std::optional<std::string> socketName(const std::string& address);

// Whose the bus at `address` is, as its listening socket tells at once: a connect that does not wait, and nothing sent.
// Empty when the user's or root's; else why not ("it is another user's (user 1001)"), which holds for as long as that
// bus runs; none when that can't be told now (nobody listens, its queue of new connections is full, or the address is
// not of local sockets). Of several sockets, the first that takes the connection, as the libraries take it.
std::optional<std::string> whyListenerIsNotTheUsers(const std::string& address);

// Empty when a bus listens at `address` that the program may take: one local socket of it takes a connection within
// `deadline`, runs as this user or root, and answers the program's greeting with a line of at most a few hundred
// bytes; else why not, in words for the log ("it is another user's (user 1001)"), and `silent` tells whether it was
// only that the bus did not answer in time. For libraries that read a bus's greeting without a bound (GDBus takes a
// line of any length into memory): they are handed the address only then.
std::string whyBusIsNotToTake(const std::string& address, std::chrono::steady_clock::time_point deadline,
                              bool& silent);

} // namespace orvane::linux_platform
