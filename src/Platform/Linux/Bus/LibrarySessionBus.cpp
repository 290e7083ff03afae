#include "Platform/Linux/Bus/LibrarySessionBus.hpp"

#include "Platform/Linux/Bus/BusAddress.hpp"
#include "Platform/Linux/Process/ProgramEnvironment.hpp"

#include <cstddef>
#include <string>

namespace orvane::linux_platform {
namespace {

constexpr const char* kName = "DBUS_SESSION_BUS_ADDRESS";
// The libraries' environment entry, in storage of the program's for as long as it runs, so the first character of
// its value is turned in place, from any thread, without touching the environment's list: "u" of "unix:" while the
// bus is to be found, "x" while it is not (no library knows an "xnix:" address).
std::string entry;
std::size_t valueAt = std::string::npos;

} // namespace

void LibrarySessionBus::hold() {
    if (!entry.empty()) return;
    const std::string found = sessionBusAddress();
    // Only one local socket is ever checked; anything else is never handed over.
    const bool turnable = socketName(found).has_value();
    entry = std::string(kName) + "=" + (turnable ? "x" + found.substr(1) : std::string("xnix:"));
    if (turnable) valueAt = std::string(kName).size() + 1;
    ProgramEnvironment::putForProgram(entry.data());
}

void LibrarySessionBus::checked(bool usersOwn) {
    if (valueAt == std::string::npos) return;
    __atomic_store_n(&entry[valueAt], usersOwn ? 'u' : 'x', __ATOMIC_SEQ_CST);
}

} // namespace orvane::linux_platform
