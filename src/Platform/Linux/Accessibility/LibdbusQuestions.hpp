#pragma once

#include "Base/Support/Deadline.hpp"

#include <dbus/dbus.h>

#include <chrono>
#include <mutex>
#include <utility>

// Questions on libdbus connections of the program's own that wait no longer than they are allowed: libdbus's own
// calls wait 25 seconds for an answer, and for ever for a bus that has not finished the handshake or takes no new
// connection.
namespace orvane::linux_platform::libdbus {

// The program only asks questions on these connections: it asks the bus for no signals (no match rules), never
// hands a connection to a main loop, and throws away everything but the answer it waits for, so another app can
// neither grow its memory nor take time on its main thread. One question at a time, from whichever thread asks
// (the menu queue, the start, a test beside them), under this lock; nobody holds it across questions, so a slow app
// holds up another reader by one question at most. Never destroyed: a question asked late still takes it.
std::mutex& busLock();

// Owns one message.
struct Message {
    DBusMessage* message = nullptr;
    explicit Message(DBusMessage* m = nullptr) : message(m) {}
    Message(Message&& other) noexcept : message(std::exchange(other.message, nullptr)) {}
    Message& operator=(Message&& other) noexcept {
        std::swap(message, other.message);
        return *this;
    }
    ~Message() {
        if (message) dbus_message_unref(message);
    }
};

// Sends `request` and waits up to `limit` for its answer, reading whatever else arrives meanwhile only to
// throw it away: a signal or a call of another app never waits in the program's memory. Null when no answer came,
// or the answer is an error; `clogged` tells whether the time ran out while other apps' signals or calls were
// still arriving, so the answer may be stuck behind them. Under the lock.
Message ask(DBusConnection* connection, DBusMessage* request, std::chrono::milliseconds limit, bool& clogged);

// The single value of type `type` an answer carries, at `*value`; false when it carries anything else.
template <class T>
bool single(const Message& answer, int type, T* value) {
    DBusMessageIter iter;
    if (!answer.message || !dbus_message_iter_init(answer.message, &iter) ||
        dbus_message_iter_get_arg_type(&iter) != type) {
        return false;
    }
    dbus_message_iter_get_basic(&iter, value);
    return true;
}

// The time a step of connecting may wait: its own `limit`, cut to what is left of `deadline` when there is one.
int waitMilliseconds(std::chrono::milliseconds limit, const Deadline* deadline);

// A private connection to the bus at `address`, taken and registered within a second and `deadline` (when there is
// one); null when there is none by then. Under the lock.
DBusConnection* openBus(const char* address, const Deadline* deadline);

void closeConnection(DBusConnection* connection);

} // namespace orvane::linux_platform::libdbus
