#include "Platform/Linux/Accessibility/AccessibilityBusLauncher.hpp"

#include "Platform/Linux/Accessibility/LibdbusQuestions.hpp"

#include <chrono>
#include <cstring>

namespace orvane::linux_platform {
namespace {

using namespace libdbus;

constexpr const char* kLauncher = "org.a11y.Bus";
constexpr const char* kLauncherPath = "/org/a11y/bus";

// Asks as `ask` does; `silent` is set when no answer came within `limit`, rather than an error at once.
Message askTimed(DBusConnection* connection, DBusMessage* request, std::chrono::milliseconds limit, bool& silent) {
    const auto asked = std::chrono::steady_clock::now();
    bool clogged = false;
    Message answer = ask(connection, request, limit, clogged);
    if (!answer.message && std::chrono::steady_clock::now() - asked >= limit) silent = true;
    return answer;
}

// Whether the launcher's status (org.a11y.Status) says accessibility is on, for a screen reader or for any
// assistive program, as toolkits read it; false when it says nothing in time.
bool switchedOn(DBusConnection* session, const Deadline& deadline, bool& silent) {
    const Message request(
        dbus_message_new_method_call(kLauncher, kLauncherPath, DBUS_INTERFACE_PROPERTIES, "GetAll"));
    const char* interface = "org.a11y.Status";
    const int waitMs = waitMilliseconds(kLauncherLimit, &deadline);
    if (!request.message || waitMs <= 0 ||
        !dbus_message_append_args(request.message, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID)) {
        return false;
    }
    const Message answer = askTimed(session, request.message, std::chrono::milliseconds(waitMs), silent);
    DBusMessageIter properties;
    if (!answer.message || !dbus_message_iter_init(answer.message, &properties) ||
        dbus_message_iter_get_arg_type(&properties) != DBUS_TYPE_ARRAY) {
        return false;
    }
    DBusMessageIter entry;
    for (dbus_message_iter_recurse(&properties, &entry); dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&entry)) {
        DBusMessageIter field, variant;
        dbus_message_iter_recurse(&entry, &field);
        if (dbus_message_iter_get_arg_type(&field) != DBUS_TYPE_STRING) continue;
        const char* name = nullptr;
        dbus_message_iter_get_basic(&field, &name);
        if (!dbus_message_iter_next(&field) || dbus_message_iter_get_arg_type(&field) != DBUS_TYPE_VARIANT) continue;
        dbus_message_iter_recurse(&field, &variant);
        dbus_bool_t on = FALSE;
        if ((std::strcmp(name, "IsEnabled") == 0 || std::strcmp(name, "ScreenReaderEnabled") == 0) &&
            dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
            dbus_message_iter_get_basic(&variant, &on);
            if (on) return true;
        }
    }
    return false;
}

} // namespace

bool isLocalSocket(const std::string& address) {
    return address.rfind("unix:", 0) == 0 && address.find(';') == std::string::npos;
}

LauncherAnswer askAccessibilityBusLauncher(const std::string& sessionAddress, const Deadline& deadline,
                                           bool askSwitchedOn) {
    if (sessionAddress.empty() || !isLocalSocket(sessionAddress)) return {};
    LauncherAnswer answer;
    DBusConnection* session = openBus(sessionAddress.c_str(), &deadline);
    if (!session) {
        answer.silent = true;
        return answer;
    }
    std::string address;
    const Message request(dbus_message_new_method_call(kLauncher, kLauncherPath, kLauncher, "GetAddress"));
    const int waitMs = waitMilliseconds(kLauncherLimit, &deadline);
    if (request.message && waitMs > 0) {
        const Message found = askTimed(session, request.message, std::chrono::milliseconds(waitMs), answer.silent);
        const char* named = nullptr;
        if (single(found, DBUS_TYPE_STRING, &named)) address = named;
    }
    if (!address.empty() && askSwitchedOn) answer.switchedOn = switchedOn(session, deadline, answer.silent);
    closeConnection(session);
    if (address.empty()) return answer;
    answer.kind = isLocalSocket(address) ? LauncherAnswer::Kind::localSocket : LauncherAnswer::Kind::other;
    if (answer.kind == LauncherAnswer::Kind::localSocket) answer.address = address;
    return answer;
}

} // namespace orvane::linux_platform
