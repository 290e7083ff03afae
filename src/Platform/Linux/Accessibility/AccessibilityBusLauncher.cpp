#include "Platform/Linux/Accessibility/AccessibilityBusLauncher.hpp"

#include "Platform/Linux/Accessibility/LibdbusQuestions.hpp"

#include <chrono>

namespace orvane::linux_platform {
namespace {

// Whether `address` is a local socket. A bus address may list several that libdbus tries in turn, and some kinds
// start a program of the address's choosing (unixexec:): the answer of another program is taken only when it names
// nothing else.
bool isLocalSocket(const std::string& address) {
    return address.rfind("unix:", 0) == 0 && address.find(';') == std::string::npos;
}

} // namespace

LauncherAnswer askAccessibilityBusLauncher(const std::string& sessionAddress, const Deadline& deadline) {
    using namespace libdbus;
    DBusConnection* session = sessionAddress.empty() ? nullptr : openBus(sessionAddress.c_str(), &deadline);
    if (!session) return {};
    std::string address;
    const Message request(dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
    const int waitMs = waitMilliseconds(kLauncherLimit, &deadline);
    if (request.message && waitMs > 0) {
        bool clogged = false;
        const Message answer = ask(session, request.message, std::chrono::milliseconds(waitMs), clogged);
        const char* found = nullptr;
        if (single(answer, DBUS_TYPE_STRING, &found)) address = found;
    }
    closeConnection(session);
    if (address.empty()) return {};
    if (!isLocalSocket(address)) return {LauncherAnswer::Kind::other, {}};
    return {LauncherAnswer::Kind::localSocket, address};
}

} // namespace orvane::linux_platform
