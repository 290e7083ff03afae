#include "Platform/Linux/Accessibility/ToolkitBusLook.hpp"

#include "Base/Support/Deadline.hpp"
#include "Platform/Linux/Accessibility/LibdbusQuestions.hpp"
#include "Platform/Linux/Ownership/SocketPeer.hpp"

#include <dbus/dbus.h>

#include <QDBusConnection>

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

struct ToolkitBusLook::State {
    std::string bus;
    QString connection;
    std::mutex mutex;
    std::condition_variable changed;
    // Under the mutex.
    std::shared_ptr<Scheduler> main;
    std::function<void(const Found&)> then;
    bool closing = false;
    bool inToolkit = false;
};

ToolkitBusLook::ToolkitBusLook(std::function<Found()> find, std::string bus, QString connection)
    : state_(std::make_shared<State>()) {
    state_->bus = std::move(bus);
    state_->connection = std::move(connection);
    // A start that only hands its request over ends without waiting for the look.
    std::thread([state = state_, find = std::move(find)] {
        Found found = find();
        std::unique_lock lock(state->mutex);
        state->changed.wait(lock, [&] { return state->main || state->closing; });
        if (state->closing) return;
        if (!found.address.empty()) {
            state->inToolkit = true;
            lock.unlock();
            found = connectForToolkit(found, state->bus, state->connection);
            lock.lock();
            state->inToolkit = false;
            state->changed.notify_all();
            if (state->closing) return;
        }
        state->main->post([found, then = state->then] { then(found); });
    }).detach();
}

ToolkitBusLook::~ToolkitBusLook() {
    std::unique_lock lock(state_->mutex);
    state_->closing = true;
    // The look's thread never holds the last of what the main thread uses.
    state_->main.reset();
    state_->then = nullptr;
    state_->changed.notify_all();
    state_->changed.wait(lock, [&] { return !state_->inToolkit; });
}

void ToolkitBusLook::whenRunning(std::shared_ptr<Scheduler> main, std::function<void(const Found&)> then) {
    const std::lock_guard lock(state_->mutex);
    state_->main = std::move(main);
    state_->then = std::move(then);
    state_->changed.notify_all();
}

} // namespace orvane::linux_platform
