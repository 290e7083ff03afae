#include "Platform/Linux/Accessibility/AccessibilityBusLauncher.hpp"

#include "Platform/Linux/Bus/BusAddress.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>

namespace orvane::linux_platform {
namespace {

constexpr const char* kLauncher = "org.a11y.Bus";
constexpr const char* kLauncherPath = "/org/a11y/bus";
// A bus greets a new connection at once: one that has not within a second is not answering.
constexpr std::chrono::milliseconds kLauncherGreetingLimit{1000};

using SteadyTime = std::chrono::steady_clock;

// The questions' connection is closed as it is, whatever is still queued: a bus that stopped reading holds nothing.
struct CloseUnflushed {
    void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
using Questions = std::unique_ptr<sd_bus, CloseUnflushed>;

// Asks `call` of the launcher until `until`; false when it answered nothing (`silent` set when the time ran out first)
// or an error. The answer is in `reply`.
bool askLauncher(sd_bus* session, const SdBusMessagePtr& call, SteadyTime::time_point until, bool& silent,
                 SdBusMessagePtr& reply) {
    if (!call) return false;
    sd_bus_error failed = SD_BUS_ERROR_NULL;
    sd_bus_message* answer = nullptr;
    const int asked = callBy(session, call.get(), until, &failed, &answer);
    sd_bus_error_free(&failed);
    reply.reset(answer);
    if (asked == -ETIMEDOUT) silent = true;
    return asked >= 0 && answer;
}

// Whether the launcher's status (org.a11y.Status) says accessibility is on, for a screen reader or for any
// assistive program, as toolkits read it; false when it says nothing in time.
bool switchedOn(sd_bus* session, SteadyTime::time_point until, bool& silent) {
    SdBusMessagePtr request =
        newMethodCall(session, kLauncher, kLauncherPath, "org.freedesktop.DBus.Properties", "GetAll");
    SdBusMessagePtr answer;
    if (!request || sd_bus_message_append(request.get(), "s", "org.a11y.Status") < 0 ||
        !askLauncher(session, request, until, silent, answer)) {
        return false;
    }
    sd_bus_message* properties = answer.get();
    if (sd_bus_message_enter_container(properties, 'a', "{sv}") <= 0) return false;
    while (sd_bus_message_enter_container(properties, 'e', "sv") > 0) {
        const char* name = nullptr;
        char type = 0;
        const char* contents = nullptr;
        if (sd_bus_message_read(properties, "s", &name) < 0 ||
            sd_bus_message_peek_type(properties, &type, &contents) <= 0) {
            return false;
        }
        if ((std::strcmp(name, "IsEnabled") == 0 || std::strcmp(name, "ScreenReaderEnabled") == 0) && contents &&
            std::strcmp(contents, "b") == 0) {
            int on = 0;
            if (sd_bus_message_read(properties, "v", "b", &on) < 0) return false;
            if (on) return true;
        } else if (sd_bus_message_skip(properties, "v") < 0) {
            return false;
        }
        if (sd_bus_message_exit_container(properties) < 0) return false;
    }
    return false;
}

// Wakes the watch that follows the launcher's name: its owner changed.
int launcherChanged(sd_bus_message*, void* wakeFd, sd_bus_error*) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written =
        ::write(static_cast<int>(reinterpret_cast<std::intptr_t>(wakeFd)), &one, sizeof one);
    return 0;
}

} // namespace

bool isLocalSocket(const std::string& address) {
    return address.rfind("unix:", 0) == 0 && address.find(';') == std::string::npos;
}

LauncherAnswer askAccessibilityBusLauncher(const std::string& sessionAddress, const Deadline& deadline,
                                           bool askSwitchedOn) {
    if (sessionAddress.empty() || !isLocalSocket(sessionAddress)) return {};
    const auto now = SteadyTime::now();
    const double seconds = std::min(deadline.secondsLeft(), std::chrono::duration<double>(kLauncherLimit).count());
    const auto until = now + std::chrono::duration_cast<SteadyTime::duration>(std::chrono::duration<double>(seconds));
    LauncherAnswer answer;
    std::string error;
    Questions session(openBus(false, sessionAddress, error).release());
    // Another user's bus stays theirs while it runs: asking it again would be refused again.
    if (!session) answer.refused = whyListenerIsNotTheUsers(sessionAddress).value_or(std::string());
    if (!session || awaitGreeting(session.get(), std::min(until, now + kLauncherGreetingLimit)) <= 0) {
        answer.silent = answer.refused.empty();
        return answer;
    }
    std::string address;
    SdBusMessagePtr found;
    if (askLauncher(session.get(), newMethodCall(session.get(), kLauncher, kLauncherPath, kLauncher, "GetAddress"),
                    until, answer.silent, found)) {
        const char* named = nullptr;
        if (sd_bus_message_read(found.get(), "s", &named) >= 0 && named) address = named;
    }
    if (!address.empty() && askSwitchedOn) answer.switchedOn = switchedOn(session.get(), until, answer.silent);
    if (address.empty()) return answer;
    answer.kind = isLocalSocket(address) ? LauncherAnswer::Kind::localSocket : LauncherAnswer::Kind::other;
    if (answer.kind == LauncherAnswer::Kind::localSocket) answer.address = address;
    return answer;
}

SdBusPtr followAccessibilityBusLauncher(const std::string& sessionAddress, int wakeFd) {
    if (sessionAddress.empty() || !isLocalSocket(sessionAddress)) return nullptr;
    std::string error;
    bool silent = false;
    SdBusPtr session = openGreetedBus(false, sessionAddress, error, silent);
    // Taking the match is a question to the bus, within the connection's own limit.
    const std::string match = std::string("type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                                          "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='") +
                              kLauncher + "'";
    if (!session || sd_bus_add_match(session.get(), nullptr, match.c_str(), &launcherChanged,
                                     reinterpret_cast<void*>(static_cast<std::intptr_t>(wakeFd))) < 0) {
        return nullptr;
    }
    return session;
}

} // namespace orvane::linux_platform
