#include "Platform/Linux/Accessibility/ToolkitAccessibilityBus.hpp"

#include "Base/Support/Deadline.hpp"
#include "Base/Support/Log.hpp"
#include "Platform/Linux/Accessibility/LibdbusQuestions.hpp"
#include "Platform/Linux/Bus/BusAddress.hpp"
#include "Platform/Linux/Process/ProgramEnvironment.hpp"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QString>
// The toolkit's own bridge object, which it names nowhere in its public interface, and the objects connected to it.
#include <QtCore/private/qobject_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

namespace orvane::linux_platform {
namespace {

constexpr const char* kVariable = "AT_SPI_BUS_ADDRESS";
// The name of the toolkit's connection to the accessibility bus. A connection that has the name already is the one
// the toolkit takes, whatever address it is given.
const QString kBridgeConnection = QStringLiteral("a11y");
using Found = ToolkitBusLook::Found;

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
    // The registry is what the toolkit's bridge asks on the main thread as it is made.
    if (std::string why = whyNotForToolkit(address, "the accessibility bus",
                                           {"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                                            "the accessibility registry"});
        !why.empty()) {
        return {{}, std::move(why)};
    }
    return {address, {}};
}

QSpiAccessibleBridge* bridge() {
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    return dynamic_cast<QSpiAccessibleBridge*>(integration ? integration->accessibility() : nullptr);
}

// Turns the toolkit's bridge on. Given its bus by AT_SPI_BUS_ADDRESS, the bridge takes the connection and says it is on
// before it listens for that (this toolkit's version), so it stays off unless told again. Main thread, once the bridge
// is made.
bool turnBridgeOn() {
    QSpiAccessibleBridge* made = bridge();
    if (made && QMetaObject::invokeMethod(made, "enabledChanged", Q_ARG(bool, true))) return true;
    logLine("Orvane: the toolkit's accessibility bridge could not be turned on");
    return false;
}

// The one object of `type` (by its class name, as the toolkit names none of them) among `among`, else null.
QObject* only(const QObjectList& among, const char* type) {
    QObject* found = nullptr;
    for (QObject* object : among) {
        if (qstrcmp(object->metaObject()->className(), type) != 0) continue;
        if (found) return nullptr;
        found = object;
    }
    return found;
}

// Moves the bridge, turned on before, to the toolkit's connection named kBridgeConnection, made anew: the bridge makes
// its objects once, on the bus it has when turned on, so they are shown again on the new bus as the bridge first did,
// and the new registry is told of the program. Empty when done, else why not. Main thread.
std::string moveBridge() {
    QSpiAccessibleBridge* made = bridge();
    if (!made) return "the bridge is not there";
    // The bridge's own link to its bus is the one object connected to it by that name; it takes the connection by its
    // name whatever address it is given.
    QObject* link = only(QObjectPrivate::get(made)->senderList(), "DBusConnection");
    QObject* cache = only(made->children(), "QSpiDBusCache");
    QDBusVirtualObject* adaptor = made->findChild<QDBusVirtualObject*>(QString(), Qt::FindDirectChildrenOnly);
    if (!link || !cache || !adaptor) return "its parts were not found";
    if (!QMetaObject::invokeMethod(link, "connectA11yBus", Qt::DirectConnection,
                                   Q_ARG(QString, QString::fromLatin1(kNoBus)))) {
        return "it did not take the new bus";
    }
    QDBusConnection bus = made->dBusConnection();
    if (!bus.isConnected() || bus.baseService() != QDBusConnection(kBridgeConnection).baseService())
        return "it did not take the new bus";
    const QString registry = QStringLiteral("org.a11y.atspi.Registry");
    const QString root = QStringLiteral("/org/a11y/atspi/accessible/root");
    bool shown = bus.registerObject(QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"), made,
                                    QDBusConnection::ExportAdaptors);
    shown = bus.registerObject(QStringLiteral("/org/a11y/atspi/cache"), cache, QDBusConnection::ExportAdaptors) && shown;
    shown = bus.registerVirtualObject(QStringLiteral("/org/a11y/atspi/accessible"), adaptor,
                                      QDBusConnection::SubPath) && shown;
    // The bridge follows which events the registry's listeners want once one comes or goes.
    const std::pair<const char*, const char*> follows[] = {
        {"EventListenerRegistered", SLOT(eventListenerRegistered(QString, QString))},
        {"EventListenerDeregistered", SLOT(eventListenerDeregistered(QString, QString))}};
    for (const auto& [change, slot] : follows) {
        shown = bus.connect(registry, QStringLiteral("/org/a11y/atspi/registry"), registry, QString::fromLatin1(change),
                            adaptor, slot) && shown;
    }
    if (!shown) return "its objects could not be shown on the new bus";
    // The bridge waits for this answer when it is turned on; here nothing waits for it.
    QDBusMessage embed = QDBusMessage::createMethodCall(registry, root, QStringLiteral("org.a11y.atspi.Socket"),
                                                        QStringLiteral("Embed"));
    QDBusArgument reference;
    reference.beginStructure();
    reference << bus.baseService() << QDBusObjectPath(root);
    reference.endStructure();
    embed << QVariant::fromValue(reference);
    bus.asyncCall(embed, static_cast<int>(std::chrono::milliseconds(ToolkitBusLook::kLimit).count()));
    return {};
}

} // namespace

ToolkitAccessibilityBus::ToolkitAccessibilityBus() {
    const char* given = std::getenv(kVariable);
    given_ = given ? given : "";
    // Read here, as the toolkit may change the environment while the look runs.
    session_ = sessionBusAddress();
    alwaysOn_ = std::getenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") != nullptr;
    // Given any address, the toolkit asks neither the launcher nor the X screen.
    ProgramEnvironment::setForProgram(kVariable, kNoBus);
}

ToolkitAccessibilityBus::~ToolkitAccessibilityBus() = default;

void ToolkitAccessibilityBus::look() {
    look_ = std::make_unique<ToolkitBusLook>([given = given_, session = session_, alwaysOn = alwaysOn_] {
        return find(given, session, alwaysOn);
    }, "the accessibility bus", kBridgeConnection);
}

void ToolkitAccessibilityBus::makeBridge(std::shared_ptr<Scheduler> main, std::function<void()> makeBridge) {
    look_->whenRunning(std::move(main), [this, makeBridge = std::move(makeBridge)](const Found& found) {
        if (!found.whyNot.empty()) logLine("Orvane: " + found.whyNot + "; the toolkit's accessibility bridge is off");
        makeBridge();
        if (!found.address.empty()) bridgeOn_ = turnBridgeOn();
    });
}

void ToolkitAccessibilityBus::findAgain(std::shared_ptr<Scheduler> main) {
    if (!bridgeOn_ || lookingAgain_ || QDBusConnection(kBridgeConnection).isConnected()) return;
    lookingAgain_ = true;
    // The name goes to the connection the look makes; the bridge keeps the old one until it is moved.
    QDBusConnection::disconnectFromBus(kBridgeConnection);
    look_ = std::make_unique<ToolkitBusLook>([given = given_, session = session_, alwaysOn = alwaysOn_] {
        return find(given, session, alwaysOn);
    }, "the accessibility bus", kBridgeConnection);
    look_->whenRunning(std::move(main), [this](const Found& found) {
        lookingAgain_ = false;
        if (found.address.empty()) {
            logLine("Orvane: the toolkit's accessibility bridge stays off the accessibility bus that came back: " +
                    (found.whyNot.empty() ? std::string("accessibility is off on this desktop") : found.whyNot));
            return;
        }
        const std::string why = moveBridge();
        if (why.empty()) {
            logLine("Orvane: the toolkit's accessibility bridge is on the accessibility bus again");
        } else {
            logLine("Orvane: the toolkit's accessibility bridge could not be moved to the accessibility bus that came "
                    "back: " + why);
        }
    });
}

} // namespace orvane::linux_platform
