#pragma once

#include "Platform/Linux/Bus/ConnectionCut.hpp"
#include "Platform/Linux/Power/SdBus.hpp"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane::linux_platform {

// What the looks for the toolkit's own D-Bus clients (its accessibility bridge, its input method, its session bus)
// share: each would otherwise connect and ask on the main thread without a bound. A connection the toolkit has under
// the name a client connects by is the one the client takes, whatever address it finds; so the program finds and
// checks the bus off the main thread and makes that connection itself.
struct ToolkitBusLook {
    // How long a bus has to greet, and its service to answer (the bus may start the service when first asked).
    static constexpr std::chrono::seconds kLimit{2};

    struct Found {
        // The bus the toolkit has a connection to; empty when none.
        std::string address;
        // Why it has none; empty when there is nothing worth saying (the desktop has the service off).
        std::string whyNot;
    };
};

// A look the start waits for before the toolkit's application object is made, for clients the toolkit makes, and
// connects, as it makes that object: the connections they take must be there by then. The main thread must have asked
// the toolkit of threads first (QThread::currentThread), or the look's thread becomes the toolkit's main thread.
// `findAndConnect` runs on a thread of its own and ends by its own bounds (ToolkitBusLook::kLimit for a silent bus),
// making the toolkit's connections through the cut it is given; the start waits for it only within a backstop, past
// which the connection it is making is cut and it makes no more, so whatever a bus does after the look holds the start
// no longer.
class LookBeforeToolkit {
public:
    // The backstop, counted from the first wait of the start, by when every look begun before it is taken as it is.
    static constexpr std::chrono::milliseconds kBackstop{3000};

    // `connections` are the names of the toolkit's connections the look makes; `late` is why there is no bus when the
    // look has not ended by the backstop, and `without` what the log adds to why not ("the toolkit's input method is
    // off").
    LookBeforeToolkit(std::function<ToolkitBusLook::Found(ConnectionCut&)> findAndConnect,
                      std::vector<QString> connections, std::string late, std::string without);
    LookBeforeToolkit(const LookBeforeToolkit&) = delete;
    LookBeforeToolkit& operator=(const LookBeforeToolkit&) = delete;

    // Main thread, just before the application object is made: waits for the `looks` until `until` at most, and says
    // in the log why not where there is no bus. A look not done by then has the connection it is making cut (the
    // toolkit makes one connection at a time, and would make the next only once that one is through) and makes no
    // more. Then the toolkit's connections that are not there yet are made to an address where no bus can be, so its
    // clients connect nowhere by themselves: a moment's work.
    static void readyForToolkit(const std::vector<LookBeforeToolkit*>& looks,
                                std::chrono::steady_clock::time_point until);

private:
    // The log line and the toolkit's connections of a look that `finished` in time, or not.
    void ready(bool finished);

    struct State;
    std::shared_ptr<State> state_;
    std::vector<QString> connections_;
    std::string late_;
    std::string without_;
};

// An address where no bus can be, and only the system's administrator could make one: a connection to it fails at
// once. The toolkit's clients are pointed there until they are handed a checked bus.
inline constexpr const char* kNoBus = "unix:path=/dev/null";

// What the toolkit's client asks first on a bus it is given.
struct ToolkitService {
    const char* name;
    const char* path;
    // As the log names it.
    const char* said;
};

// Makes the toolkit's connection named `connection` to the bus at `found.address`, which `find` checked, unless the
// client connected by itself first, through `cut`, which ends it when the bus does not greet it within
// ToolkitBusLook::kLimit: `found` when it is made and reaches the user's or root's bus, else why not, naming the bus as
// `bus`. A connection that is not taken keeps its name and leads nowhere, so no client of the toolkit connects by
// itself under that name later. Off the main thread.
ToolkitBusLook::Found connectForToolkit(const ToolkitBusLook::Found& found, const std::string& bus,
                                        const QString& connection, ConnectionCut& cut);

// Makes the toolkit's connection named `connection`, when it is there, lead nowhere (see leadNowhere). Any thread.
void leadNowhere(const QString& connection);

// Opens the bus at `address` (one local socket) and pings `service` there, each within ToolkitBusLook::kLimit, over a
// connection of sd-bus's, which holds no lock of the program's other D-Bus readers: the connection, once the bus
// greeted in time, is the user's or root's and the service answered; else null, and `why` says why not, naming the
// bus as `bus`. On a look's thread.
SdBusPtr checkForToolkit(const std::string& address, const std::string& bus, const ToolkitService& service,
                         std::string& why);

} // namespace orvane::linux_platform
