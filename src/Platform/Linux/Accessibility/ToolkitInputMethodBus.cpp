#include "Platform/Linux/Accessibility/ToolkitInputMethodBus.hpp"

#include "Platform/Linux/Accessibility/AccessibilityBusLauncher.hpp"
#include "Platform/Linux/Bus/BusAddress.hpp"

#include <signal.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QStandardPaths>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orvane::linux_platform {
namespace {

using Found = ToolkitBusLook::Found;

// The name of the toolkit's connection to the input method's bus: a connection that has it already is the one the
// toolkit takes, whatever address it finds.
const QString kInputMethodConnection = QStringLiteral("QIBusProxy");
const ToolkitService kDaemon{"org.freedesktop.IBus", "/org/freedesktop/IBus",
                             "the input method (org.freedesktop.IBus)"};
const ToolkitService kPortal{"org.freedesktop.portal.IBus", "/org/freedesktop/IBus",
                             "the input method's portal (org.freedesktop.portal.IBus)"};

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Where the daemon writes its address, as the toolkit looks for it: named by the environment, else the user's
// configuration folder's file for this machine and display.
std::string addressFile() {
    if (std::getenv("IBUS_ADDRESS_FILE")) return variable("IBUS_ADDRESS_FILE");
    std::string display = variable("WAYLAND_DISPLAY"), host = "unix", number = display;
    if (display.empty()) {
        display = variable("DISPLAY");
        const auto colon = display.find(':');
        if (colon != std::string::npos && colon > 0) host = display.substr(0, colon);
        const auto start = colon == std::string::npos ? 0 : colon + 1;
        number = display.substr(start, display.find('.', start) - start);
    }
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation).toStdString() + "/ibus/bus/" +
           QDBusConnection::localMachineId().toStdString() + "-" + host + "-" + number;
}

// The daemon's address from its file, when the daemon it names runs; else empty, as the toolkit would have none.
std::string daemonAddress(const std::string& file) {
    std::ifstream in(file);
    std::string line, address;
    long pid = -1;
    while (std::getline(in, line)) {
        if (line.rfind("IBUS_ADDRESS=", 0) == 0) address = line.substr(13);
        if (line.rfind("IBUS_DAEMON_PID=", 0) == 0) pid = std::strtol(line.c_str() + 16, nullptr, 10);
    }
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0 ? address : std::string();
}

// The toolkit's ibus client is made and connects by itself only when asked for, and only where a daemon is
// installed or the portal is to be used.
bool toolkitUsesIbus(bool portal) {
    return variable("QT_IM_MODULE") == "ibus" &&
           (portal || !QStandardPaths::findExecutable(QStringLiteral("ibus-daemon")).isEmpty());
}

Found findInputMethod(const std::string& address, const ToolkitService& service) {
    if (address.empty()) return {};
    std::string why;
    if (!checkForToolkit(address, "the input method's bus", service, why)) return {{}, std::move(why)};
    return {address, {}};
}

} // namespace

std::unique_ptr<LookBeforeToolkit> lookForToolkitInputMethodBus() {
    // As the toolkit decides it, and as the daemon's own clients do.
    const bool portal = std::getenv("IBUS_USE_PORTAL") || std::filesystem::exists("/.flatpak-info");
    if (!toolkitUsesIbus(portal)) return nullptr;
    // Read here, while the environment is as the program found it.
    const std::string session = sessionBusAddress(), file = portal ? std::string() : addressFile();
    return std::make_unique<LookBeforeToolkit>(
        [portal, session, file](ConnectionCut& cut) {
            Found found = portal ? findInputMethod(session, kPortal) : findInputMethod(daemonAddress(file), kDaemon);
            if (!found.address.empty())
                found = connectForToolkit(found, "the input method's bus", kInputMethodConnection, cut);
            return found;
        },
        std::vector<QString>{kInputMethodConnection}, "the input method's bus did not answer in time",
        "the toolkit's input method is off");
}

} // namespace orvane::linux_platform
