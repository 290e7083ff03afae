#include "Platform/Linux/Bus/LibrarySessionBus.hpp"

#include "Platform/Linux/Bus/BusAddress.hpp"
#include "Platform/Linux/Process/ProgramEnvironment.hpp"

#include <cstring>
#include <string>
#include <vector>

namespace orvane::linux_platform {
namespace {

constexpr const char* kName = "DBUS_SESSION_BUS_ADDRESS";
// The libraries' environment entry, in storage of the program's that is never freed (the environment points into it
// until the process has gone), so the first character of each address it lists is turned in place, from any thread,
// without touching the environment's list: "u" of "unix:" while the bus is to be found, "x" while it is not (no
// library knows an "xnix:" address).
char* entry = nullptr;
// Where each address of the entry begins; none when the bus is never to be found.
std::vector<std::size_t>* starts = nullptr;

void turn(bool found) {
    if (!starts) return;
    for (const std::size_t at : *starts) __atomic_store_n(&entry[at], found ? 'u' : 'x', __ATOMIC_SEQ_CST);
}

} // namespace

void LibrarySessionBus::hold() {
    if (entry) return;
    const std::string found = sessionBusAddress();
    // Only local sockets are ever checked (whyBusIsNotToTake): any other kind is never handed over, nor is no bus at
    // all (the libraries would start a program to find one).
    const bool sockets = !socketNames(found).empty();
    std::string text = std::string(kName) + "=";
    std::vector<std::size_t> at;
    if (sockets) {
        for (std::size_t from = 0;; ++from) {
            at.push_back(text.size() + from);
            from = found.find(';', from);
            if (from == std::string::npos) break;
        }
        text += found;
    } else {
        text += "xnix:";
    }
    entry = new char[text.size() + 1];
    std::memcpy(entry, text.c_str(), text.size() + 1);
    if (sockets) starts = new std::vector<std::size_t>(std::move(at));
    // Found the user's at once, as its listening socket tells, the bus is the libraries' from the start; else only
    // once a check of the program's finds it so.
    const auto whose = whyListenerIsNotTheUsers(found);
    turn(whose && whose->empty());
    ProgramEnvironment::putForProgram(entry);
}

void LibrarySessionBus::checked(bool usersOwn) { turn(usersOwn); }

} // namespace orvane::linux_platform
