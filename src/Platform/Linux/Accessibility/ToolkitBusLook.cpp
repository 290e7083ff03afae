#include "Platform/Linux/Accessibility/ToolkitBusLook.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Accessibility/AccessibilityBusLauncher.hpp"
#include "Platform/Linux/Ownership/SocketPeer.hpp"

#include <dbus/dbus.h>

#include <QDBusConnection>

#include <algorithm>
#include <optional>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace orvane::linux_platform {
namespace {

constexpr std::chrono::milliseconds kGreetingLimit{1000};

// The socket of the toolkit's connection `bus`; -1 when it has none.
int socketOf(const QDBusConnection& bus) {
    int fd = -1;
    auto* connection = static_cast<DBusConnection*>(bus.internalPointer());
    return connection && dbus_connection_get_socket(connection, &fd) ? fd : -1;
}

} // namespace

ToolkitBusLook::Found connectForToolkit(const ToolkitBusLook::Found& found, const std::string& bus,
                                        const QString& connection, ConnectionCut& cut) {
    if (!QDBusConnection(connection).name().isEmpty()) {
        return {{}, bus + " was checked after the toolkit had connected by itself"};
    }
    std::optional<QDBusConnection> made;
    const auto outcome = cut.run(found.address, ToolkitBusLook::kLimit, [&] {
        made = QDBusConnection::connectToBus(QString::fromStdString(found.address), connection);
    });
    if (outcome == ConnectionCut::Outcome::refused) return {{}, bus + " was left out: the start went on without it"};
    // The toolkit's connection is one of its own: what it reached must be the user's too.
    std::string why = outcome == ConnectionCut::Outcome::cut ? "it did not greet the toolkit's connection in time"
                      : !made->isConnected()                 ? "it went away as it was checked"
                                                             : whyPeerIsNotTheUsers(socketOf(*made));
    if (why.empty()) return found;
    leadNowhere(connection);
    return {{}, bus + " was not taken: " + why};
}

void leadNowhere(const QString& connection) {
    const QDBusConnection made(connection);
    if (made.isConnected()) leadNowhere(socketOf(made));
}

SdBusPtr checkForToolkit(const std::string& address, const std::string& bus, const ToolkitService& service,
                         std::string& why) {
    const std::string silent = bus + " did not answer, or is not the user's";
    // Only a local socket: some kinds of address start a program of their choosing, others reach another machine.
    if (!isLocalSocket(address)) {
        why = bus + " is not a local socket";
        return nullptr;
    }
    const auto now = std::chrono::steady_clock::now();
    const auto deadline = now + ToolkitBusLook::kLimit;
    std::string error;
    // The opening refuses a bus that is another user's. A bus greets a new connection at once: one that has not within
    // a second is not answering.
    SdBusPtr opened = openBus(false, address, error);
    if (!opened || awaitGreeting(opened.get(), std::min(deadline, now + kGreetingLimit)) <= 0) {
        why = silent;
        return nullptr;
    }
    SdBusMessagePtr ping = newMethodCall(opened.get(), service.name, service.path, "org.freedesktop.DBus.Peer", "Ping");
    sd_bus_error failed = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const bool answered = ping && callBy(opened.get(), ping.get(), deadline, &failed, &reply) >= 0;
    sd_bus_error_free(&failed);
    sd_bus_message_unref(reply);
    if (!answered) {
        why = std::string(service.said) + " did not answer";
        return nullptr;
    }
    why.clear();
    return opened;
}

struct LookBeforeToolkit::State {
    ConnectionCut cut;
    std::mutex mutex;
    std::condition_variable done;
    // Under the mutex.
    bool finished = false;
    ToolkitBusLook::Found found;
};

LookBeforeToolkit::LookBeforeToolkit(std::function<ToolkitBusLook::Found(ConnectionCut&)> findAndConnect,
                                     std::vector<QString> connections, std::string late, std::string without)
    : state_(std::make_shared<State>()), connections_(std::move(connections)), late_(std::move(late)),
      without_(std::move(without)) {
    std::thread([state = state_, findAndConnect = std::move(findAndConnect)] {
        ToolkitBusLook::Found found = findAndConnect(state->cut);
        const std::lock_guard lock(state->mutex);
        state->found = std::move(found);
        state->finished = true;
        state->done.notify_all();
    }).detach();
}

void LookBeforeToolkit::readyForToolkit(const std::vector<LookBeforeToolkit*>& looks,
                                        std::chrono::steady_clock::time_point until) {
    std::vector<bool> finished;
    for (LookBeforeToolkit* look : looks) {
        std::unique_lock lock(look->state_->mutex);
        finished.push_back(look->state_->done.wait_until(lock, until, [&] { return look->state_->finished; }));
    }
    // Every look's connection under way is cut before the toolkit is asked for any: it waits for a connection it is
    // making before it makes another, or reads which it has.
    for (std::size_t i = 0; i < looks.size(); ++i) {
        if (!finished[i]) looks[i]->state_->cut.cut();
    }
    for (std::size_t i = 0; i < looks.size(); ++i) looks[i]->ready(finished[i]);
}

void LookBeforeToolkit::ready(bool finished) {
    std::unique_lock lock(state_->mutex);
    const ToolkitBusLook::Found found = finished ? state_->found : ToolkitBusLook::Found{{}, late_};
    lock.unlock();
    if (!found.whyNot.empty()) logLine("Orvane: " + found.whyNot + "; " + without_);
    if (!found.address.empty()) return;
    for (const QString& connection : connections_) {
        // Fails at once. A name taken already stays so: by a connection the look made, which leads nowhere unless it
        // was all done in time.
        QDBusConnection::connectToBus(QString::fromLatin1(kNoBus), connection);
        if (!finished) leadNowhere(connection);
    }
}

} // namespace orvane::linux_platform
