#include "Platform/Linux/Accessibility/ToolkitAccessibilityBus.hpp"

#include "Base/Support/Deadline.hpp"
#include "Base/Support/Log.hpp"
#include "Platform/Linux/Accessibility/LibdbusQuestions.hpp"
#include "Platform/Linux/Bus/BusAddress.hpp"
#include "Platform/Linux/Ownership/SocketPeer.hpp"
#include "Platform/Linux/Process/ProgramEnvironment.hpp"

#include <QDBusConnection>
#include <QString>
// The toolkit's own bridge object, which it names nowhere in its public interface.
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace orvane::linux_platform {
namespace {

constexpr const char* kVariable = "AT_SPI_BUS_ADDRESS";
// Not a socket, and only the system's administrator could make it one: a connection to it fails at once.
constexpr const char* kNoBus = "unix:path=/dev/null";
// The name of the toolkit's connection to the accessibility bus. A connection that has the name already is the one
// the toolkit takes, whatever address it is given.
const QString kToolkitConnection = QStringLiteral("a11y");
// The bus's greeting and its registry's answer (which the toolkit waits for on the main thread as it makes the
// bridge; the bus may start the registry when first asked).
constexpr auto kBusLimit = std::chrono::seconds(2);

// What the look found: the bus the toolkit may have, else why it has none (empty when there is nothing worth saying,
// as when the desktop has accessibility off).
struct Found {
    std::string address;
    std::string whyNot;
};

// Empty when the bus at the other end of the toolkit's `bus` runs as the user or root; else why it is not taken.
std::string whyNotTheUsers(DBusConnection* bus) {
    int fd = -1;
    if (!bus || !dbus_connection_get_socket(bus, &fd)) return "who listens there can't be known";
    return whyPeerIsNotTheUsers(fd);
}

// Whether the registry, which the toolkit's bridge asks on the main thread as it is made, answers in time.
bool registryAnswers(DBusConnection* bus, const Deadline& deadline) {
    using namespace libdbus;
    const Message ping(dbus_message_new_method_call("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                                                    DBUS_INTERFACE_PEER, "Ping"));
    const int waitMs = waitMilliseconds(kBusLimit, &deadline);
    bool clogged = false;
    return ping.message && waitMs > 0 && ask(bus, ping.message, std::chrono::milliseconds(waitMs), clogged).message;
}

Found find(const std::string& given, const std::string& session, bool alwaysOn) {
    const SteadyClock clock;
    std::string address = given;
    if (address.empty()) {
        const Deadline deadline(clock, std::chrono::duration<double>(kLauncherLimit).count());
        std::unique_lock lock(libdbus::busLock());
        const LauncherAnswer answer = askAccessibilityBusLauncher(session, deadline, true);
        lock.unlock();
        if (answer.kind == LauncherAnswer::Kind::none) return {{}, "no accessibility bus launcher answered"};
        if (answer.kind == LauncherAnswer::Kind::other)
            return {{}, "the accessibility bus launcher named a bus that is not a local socket"};
        // As the toolkit itself would have it: accessibility switched off on this desktop leaves the bridge off.
        if (!alwaysOn && !answer.switchedOn) return {};
        address = answer.address;
    } else if (!isLocalSocket(address)) {
        return {{}, "AT_SPI_BUS_ADDRESS names a bus that is not a local socket"};
    }
    const Deadline deadline(clock, std::chrono::duration<double>(kBusLimit).count());
    const std::lock_guard lock(libdbus::busLock());
    // The opening says itself when the bus is another user's.
    DBusConnection* bus = libdbus::openBus(address.c_str(), &deadline);
    if (!bus) return {{}, "the accessibility bus did not answer, or is not the user's"};
    const bool registryAnswered = registryAnswers(bus, deadline);
    libdbus::closeConnection(bus);
    if (!registryAnswered) return {{}, "the accessibility registry did not answer"};
    return {address, {}};
}

// Makes the toolkit's connection to the checked bus at `address`, under the name the toolkit's bridge takes.
Found handToToolkit(const std::string& address) {
    if (!QDBusConnection(kToolkitConnection).name().isEmpty()) {
        return {{}, "the accessibility bus was checked after the toolkit had made its bridge"};
    }
    QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(address), kToolkitConnection);
    // The toolkit's connection is one of its own: what it reached must be the user's too.
    if (!connection.isConnected()) {
        QDBusConnection::disconnectFromBus(kToolkitConnection);
        return {{}, "the accessibility bus went away as it was checked"};
    }
    if (const std::string why = whyNotTheUsers(static_cast<DBusConnection*>(connection.internalPointer()));
        !why.empty()) {
        QDBusConnection::disconnectFromBus(kToolkitConnection);
        return {{}, "the accessibility bus was not taken: " + why};
    }
    return {address, {}};
}

// Turns the toolkit's bridge on. Given its bus by AT_SPI_BUS_ADDRESS, the bridge takes the connection and says it is on
// before it listens for that (this toolkit's version), so it stays off unless told again. Main thread, once the bridge
// is made.
void turnBridgeOn() {
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    auto* bridge = dynamic_cast<QObject*>(integration ? integration->accessibility() : nullptr);
    if (!bridge || !QMetaObject::invokeMethod(bridge, "enabledChanged", Q_ARG(bool, true))) {
        logLine("Orvane: the toolkit's accessibility bridge could not be turned on");
    }
}

} // namespace

struct ToolkitAccessibilityBus::Look {
    std::string given;
    std::string session;
    bool alwaysOn = false;
    std::mutex mutex;
    std::condition_variable changed;
    // Under the mutex.
    std::shared_ptr<Scheduler> main;
    std::function<void()> makeBridge;
    bool closing = false;
    bool inToolkit = false;
};

ToolkitAccessibilityBus::ToolkitAccessibilityBus() : look_(std::make_shared<Look>()) {
    const char* given = std::getenv(kVariable);
    look_->given = given ? given : "";
    // Read here, as the toolkit may change the environment while the look runs.
    look_->session = sessionBusAddress();
    look_->alwaysOn = std::getenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") != nullptr;
    // Given any address, the toolkit asks neither the launcher nor the X screen.
    ProgramEnvironment::setForProgram(kVariable, kNoBus);
}

ToolkitAccessibilityBus::~ToolkitAccessibilityBus() {
    std::unique_lock lock(look_->mutex);
    look_->closing = true;
    // The look's thread never holds the last of what the main thread uses.
    look_->main.reset();
    look_->makeBridge = nullptr;
    look_->changed.notify_all();
    look_->changed.wait(lock, [&] { return !look_->inToolkit; });
}

void ToolkitAccessibilityBus::look() {
    // A start that only hands its request over ends without waiting for the look.
    std::thread([look = look_] {
        Found found = find(look->given, look->session, look->alwaysOn);
        std::unique_lock lock(look->mutex);
        look->changed.wait(lock, [&] { return look->main || look->closing; });
        if (look->closing) return;
        if (!found.address.empty()) {
            look->inToolkit = true;
            lock.unlock();
            found = handToToolkit(found.address);
            lock.lock();
            look->inToolkit = false;
            look->changed.notify_all();
            if (look->closing) return;
        }
        look->main->post([found, makeBridge = look->makeBridge] {
            if (!found.whyNot.empty()) logLine("Orvane: " + found.whyNot + "; the toolkit's accessibility bridge is off");
            makeBridge();
            if (!found.address.empty()) turnBridgeOn();
        });
    }).detach();
}

void ToolkitAccessibilityBus::makeBridge(std::shared_ptr<Scheduler> main, std::function<void()> makeBridge) {
    const std::lock_guard lock(look_->mutex);
    look_->main = std::move(main);
    look_->makeBridge = std::move(makeBridge);
    look_->changed.notify_all();
}

} // namespace orvane::linux_platform
