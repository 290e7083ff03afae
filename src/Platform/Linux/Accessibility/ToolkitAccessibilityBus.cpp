#include "Platform/Linux/Accessibility/ToolkitAccessibilityBus.hpp"

#include "Base/Support/Deadline.hpp"
#include "Base/Support/Log.hpp"
#include "Platform/Linux/Accessibility/LibdbusQuestions.hpp"
#include "Platform/Linux/Bus/BusAddress.hpp"
#include "Platform/Linux/Process/ProgramEnvironment.hpp"

#include <QString>
// The toolkit's own bridge object, which it names nowhere in its public interface.
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>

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
    look_->whenRunning(std::move(main), [makeBridge = std::move(makeBridge)](const Found& found) {
        if (!found.whyNot.empty()) logLine("Orvane: " + found.whyNot + "; the toolkit's accessibility bridge is off");
        makeBridge();
        if (!found.address.empty()) turnBridgeOn();
    });
}

} // namespace orvane::linux_platform
