#pragma once

#include "Base/Support/Scheduler.hpp"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace orvane::linux_platform {

// A bus found and checked for one of the toolkit's own D-Bus clients (its accessibility bridge, its input method),
// which would otherwise connect and ask on the main thread without a bound. A connection the toolkit has under the
// name a client connects by is the one the client takes, whatever address it finds. Here `find` runs on a thread of
// the look's; once the program runs, the toolkit's connection to the bus found is made, still off the main thread, and
// the main thread is told what came of it. The main thread never waits for any of it.
class ToolkitBusLook {
public:
    // How long a bus has to greet, and its service to answer (the bus may start the service when first asked).
    static constexpr std::chrono::seconds kLimit{2};

    struct Found {
        // The bus the toolkit has a connection to; empty when none.
        std::string address;
        // Why it has none; empty when there is nothing worth saying (the desktop has the service off).
        std::string whyNot;
    };

    // Starts `find`, which ends by its own bounds. `bus` names the bus in what the look says, `connection` is the name
    // of the client's connection.
    ToolkitBusLook(std::function<Found()> find, std::string bus, QString connection);
    // Waits only while the toolkit's connection to a bus that just answered is being made (a moment).
    ~ToolkitBusLook();
    ToolkitBusLook(const ToolkitBusLook&) = delete;
    ToolkitBusLook& operator=(const ToolkitBusLook&) = delete;

    // Main thread, once the start is the running program: `then` runs on the main thread through `main` with what
    // came of the look.
    void whenRunning(std::shared_ptr<Scheduler> main, std::function<void(const Found&)> then);

private:
    struct State;
    std::shared_ptr<State> state_;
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
// client connected by itself first: `found` when it is made and reaches the user's or root's bus, else why not, naming
// the bus as `bus`. Off the main thread.
ToolkitBusLook::Found connectForToolkit(const ToolkitBusLook::Found& found, const std::string& bus,
                                        const QString& connection);

// Opens the bus at `address` (one local socket) and pings `service` there, each within ToolkitBusLook::kLimit: empty
// when the bus greeted in time, is the user's or root's and the service answered; else why not, naming the bus as
// `bus`. On a look's thread.
std::string whyNotForToolkit(const std::string& address, const std::string& bus, const ToolkitService& service);

} // namespace orvane::linux_platform
