#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace orvane::linux_platform {

// Bounds, from outside, a connect by a D-Bus library that waits for the bus's greeting without end: libdbus, as the
// toolkit and GTK's accessibility library use it, waits with no time-out for a bus to take its credentials and answer
// its Hello, and the toolkit's one D-Bus thread, with every connection of the toolkit's behind it, waits with it. A
// bus that answered the program's look may still stall on the next connection. So the socket the library opened is
// shut down once the connect's time is up, or at once when the program goes on without it; the library's wait then
// returns, and the connection has failed. The library names the socket nowhere: it is the one that was not open when
// the connect began and whose peer listens at the bus's address.
class ConnectionCut {
public:
    enum class Outcome {
        refused, // cut() came first: `connect` did not run
        done,    // `connect` returned by itself
        cut,     // its socket was shut down before it returned
    };

    ConnectionCut() = default;
    ConnectionCut(const ConnectionCut&) = delete;
    ConnectionCut& operator=(const ConnectionCut&) = delete;

    // Runs `connect`, which opens a connection to the one local socket that `address` names, unless cut() came
    // first; one run at a time in the whole program. A connect still under way `within` its start, or at cut(), has
    // its socket shut down. A connect(2) held by a full queue of new connections has no peer yet and is not seen: the
    // program checks a bus before it lets a library connect there, and finds such a bus silent.
    Outcome run(const std::string& address, std::chrono::milliseconds within, const std::function<void()>& connect);

    // Any thread, without waiting: ends the connect under way, and refuses every later one.
    void cut();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // Under the mutex.
    bool cut_ = false;
    bool running_ = false;
};

// Shuts down the connected socket `descriptor` of a D-Bus connection that a library drives, so that every use of the
// connection fails at once from here on, while the connection itself, and any name it is known by, stays.
void leadNowhere(int descriptor);

} // namespace orvane::linux_platform
