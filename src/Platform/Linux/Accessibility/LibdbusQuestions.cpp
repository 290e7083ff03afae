#include "Platform/Linux/Accessibility/LibdbusQuestions.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Ownership/SocketPeer.hpp"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace orvane::linux_platform::libdbus {
namespace {

// A bus takes and greets a new connection at once; one that has not within this is not answering.
constexpr auto greetingLimit = std::chrono::milliseconds(1000);

// A connection being opened on a thread of its own. libdbus opens a local socket with a blocking connect(2), which
// waits for as long as the bus's queue of new connections stays full, as it does when the bus has stopped taking
// them: only the thread waits there, and the reader no longer than its limit.
struct Opening {
    explicit Opening(std::string a) : address(std::move(a)) {}
    const std::string address;
    std::mutex mutex;
    std::condition_variable finished;
    // Under the mutex.
    bool done = false;
    bool wanted = true; // when not, the thread closes what it opened
    DBusConnection* opened = nullptr;
};

// The openings a reader gave up on while they were still under way, one a bus address at most; under the bus lock.
// Never destroyed, like the lock: a thread may still wait in connect(2) when the program ends.
std::map<std::string, std::shared_ptr<Opening>>& openingsUnderWay() {
    static auto* openings = new std::map<std::string, std::shared_ptr<Opening>>;
    return *openings;
}

// A private connection to the bus at `address`, opened within `limit`; null when there is none by then. An opening
// still under way at the limit goes on by itself; the next request for the same bus waits for that one instead of
// starting another, so a bus that has stopped holds one thread of the program at most, and what that thread opens
// once the bus takes it again is used. Another bus is opened meanwhile as if the stopped one were not there. Under
// the bus lock.
DBusConnection* openWithin(const std::string& address, std::chrono::milliseconds limit) {
    auto& underWay = openingsUnderWay();
    // Openings whose thread ended with nobody waiting closed what they opened.
    std::erase_if(underWay, [](const auto& entry) {
        const std::lock_guard lock(entry.second->mutex);
        return entry.second->done;
    });
    std::shared_ptr<Opening>& opening = underWay[address];
    if (!opening) {
        opening = std::make_shared<Opening>(address);
        std::thread([opening] {
            DBusConnection* opened = dbus_connection_open_private(opening->address.c_str(), nullptr);
            if (opened) dbus_connection_set_exit_on_disconnect(opened, FALSE);
            const std::lock_guard lock(opening->mutex);
            opening->done = true;
            if (opening->wanted) {
                opening->opened = opened;
            } else if (opened) {
                closeConnection(opened);
            }
            opening->finished.notify_all();
        }).detach();
    }
    const std::shared_ptr<Opening> waited = opening;
    std::unique_lock lock(waited->mutex);
    waited->wanted = true;
    if (!waited->finished.wait_for(lock, limit, [&] { return waited->done; })) {
        waited->wanted = false;
        return nullptr;
    }
    DBusConnection* opened = std::exchange(waited->opened, nullptr);
    lock.unlock();
    underWay.erase(address);
    return opened;
}

// The last refusal of a bus the log told; under the bus lock. Never destroyed, like the lock.
std::string& refusalTold() {
    static auto* told = new std::string;
    return *told;
}

} // namespace

std::mutex& busLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

Message ask(DBusConnection* connection, DBusMessage* request, std::chrono::milliseconds limit, bool& clogged) {
    clogged = false;
    dbus_uint32_t serial = 0;
    if (!connection || !request || !dbus_connection_send(connection, request, &serial)) return Message();
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    bool unasked = false;
    for (;;) {
        while (DBusMessage* arrived = dbus_connection_pop_message(connection)) {
            Message message(arrived);
            const int type = dbus_message_get_type(arrived);
            // A late answer to an earlier question is no sign of a flood: the bus lets through only answers asked for.
            if (type != DBUS_MESSAGE_TYPE_METHOD_RETURN && type != DBUS_MESSAGE_TYPE_ERROR) {
                unasked = true;
                continue;
            }
            if (dbus_message_get_reply_serial(arrived) != serial) continue;
            if (type == DBUS_MESSAGE_TYPE_ERROR) return Message();
            return message;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            clogged = unasked;
            return Message();
        }
        if (!dbus_connection_read_write(connection, int(left))) return Message();
    }
}

int waitMilliseconds(std::chrono::milliseconds limit, const Deadline* deadline) {
    auto wait = limit.count();
    if (deadline) wait = std::min<long long>(wait, static_cast<long long>(deadline->secondsLeft() * 1000));
    return int(std::max<long long>(wait, 0));
}

void closeConnection(DBusConnection* connection) {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

DBusConnection* openBus(const char* address, const Deadline* deadline) {
    const int waitMs = waitMilliseconds(greetingLimit, deadline);
    if (waitMs <= 0) return nullptr;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    DBusConnection* opened = openWithin(address, std::chrono::milliseconds(waitMs));
    if (!opened) return nullptr;
    // Nothing of the program's goes to a bus another user started where the user's own was (an abstract socket's
    // name is anyone's to take once the user's bus has let go of it).
    int socket = -1;
    if (!dbus_connection_get_socket(opened, &socket)) socket = -1;
    if (const auto why = whyPeerIsNotTheUsers(socket); !why.empty()) {
        // Said once for as long as it holds: each request of the reader tries the bus afresh.
        std::string said = "Orvane: the bus at " + std::string(address) + " is not used: " + why;
        if (said != refusalTold()) logLine(said);
        refusalTold() = std::move(said);
        closeConnection(opened);
        return nullptr;
    }
    // Registered by hand, and asked as every question is: dbus_bus_register would wait as libdbus does.
    const Message hello(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"));
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
    bool clogged = false;
    const Message answer = ask(opened, hello.message, std::max(left, std::chrono::milliseconds(0)), clogged);
    const char* name = nullptr;
    if (single(answer, DBUS_TYPE_STRING, &name) && dbus_bus_set_unique_name(opened, name)) {
        refusalTold().clear();
        return opened;
    }
    closeConnection(opened);
    return nullptr;
}

} // namespace orvane::linux_platform::libdbus
