#include "Platform/Linux/Accessibility/ToolkitBusLook.hpp"

#include "Base/Support/Deadline.hpp"
#include "Platform/Linux/Accessibility/LibdbusQuestions.hpp"
#include "Platform/Linux/Ownership/SocketPeer.hpp"

#include <dbus/dbus.h>

#include <QDBusConnection>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace orvane::linux_platform {
namespace {

// Empty when the bus at the other end of the toolkit's `bus` runs as the user or root; else why it is not taken.
std::string whyNotTheUsers(DBusConnection* bus) {
    int fd = -1;
    if (!bus || !dbus_connection_get_socket(bus, &fd)) return "who listens there can't be known";
    return whyPeerIsNotTheUsers(fd);
}

} // namespace

ToolkitBusLook::Found connectForToolkit(const ToolkitBusLook::Found& found, const std::string& bus,
                                        const QString& connection) {
    if (!QDBusConnection(connection).name().isEmpty()) {
        return {{}, bus + " was checked after the toolkit had connected by itself"};
    }
    QDBusConnection made = QDBusConnection::connectToBus(QString::fromStdString(found.address), connection);
    // The toolkit's connection is one of its own: what it reached must be the user's too.
    std::string why = made.isConnected() ? whyNotTheUsers(static_cast<DBusConnection*>(made.internalPointer()))
                                         : "it went away as it was checked";
    if (why.empty()) return found;
    QDBusConnection::disconnectFromBus(connection);
    return {{}, bus + " was not taken: " + why};
}

std::string whyNotForToolkit(const std::string& address, const std::string& bus, const ToolkitService& service) {
    using namespace libdbus;
    const SteadyClock clock;
    const Deadline deadline(clock, std::chrono::duration<double>(ToolkitBusLook::kLimit).count());
    const std::lock_guard lock(busLock());
    // The opening says itself when the bus is another user's.
    DBusConnection* opened = openBus(address.c_str(), &deadline);
    if (!opened) return bus + " did not answer, or is not the user's";
    const Message ping(dbus_message_new_method_call(service.name, service.path, DBUS_INTERFACE_PEER, "Ping"));
    const int waitMs = waitMilliseconds(ToolkitBusLook::kLimit, &deadline);
    bool clogged = false;
    const bool answered =
        ping.message && waitMs > 0 && ask(opened, ping.message, std::chrono::milliseconds(waitMs), clogged).message;
    closeConnection(opened);
    return answered ? std::string() : std::string(service.said) + " did not answer";
}

struct LookBeforeToolkit::State {
    std::mutex mutex;
    std::condition_variable done;
    // Under the mutex.
    bool finished = false;
    ToolkitBusLook::Found found;
};

LookBeforeToolkit::LookBeforeToolkit(std::function<ToolkitBusLook::Found()> findAndConnect)
    : state_(std::make_shared<State>()) {
    // The toolkit takes the first thread that asks it of threads for its main thread: this one asks before the look's
    // thread, which asks as it makes the toolkit's connection.
    QThread::currentThread();
    std::thread([state = state_, findAndConnect = std::move(findAndConnect)] {
        ToolkitBusLook::Found found = findAndConnect();
        const std::lock_guard lock(state->mutex);
        state->found = std::move(found);
        state->finished = true;
        state->done.notify_all();
    }).detach();
}

ToolkitBusLook::Found LookBeforeToolkit::outcome(std::chrono::steady_clock::time_point until, const std::string& late,
                                                 const std::vector<QString>& connections) {
    std::unique_lock lock(state_->mutex);
    const bool finished = state_->done.wait_until(lock, until, [&] { return state_->finished; });
    const ToolkitBusLook::Found found = finished ? state_->found : ToolkitBusLook::Found{{}, late};
    lock.unlock();
    // Fails at once: the toolkit's client then connects nowhere by itself. A look that ends later finds the name
    // taken and leaves it so.
    if (found.address.empty()) {
        for (const QString& connection : connections)
            QDBusConnection::connectToBus(QString::fromLatin1(kNoBus), connection);
    }
    return found;
}

} // namespace orvane::linux_platform
