#pragma once

#include <chrono>
#include <string>

typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;

namespace orvane::linux_platform {

// What taking GIO's connection to a bus found: the connection (the caller's reference), else why none was taken and
// whether that was only that the bus did not answer in time.
struct TakenGioBus {
    GDBusConnection* bus = nullptr;
    std::string why;
    bool silent = false;
};

// Looks at the bus at `address` (whyBusIsNotToTake, up to `deadline`) and connects to it through GIO only once it is
// one to take: `given` when not empty, else the session bus through the connection GIO shares among every user of it
// in the program (its launches and settings back-end among them; GIO hands that one to each as long as anyone holds
// it). The peer is checked again on the connection itself, as the bus looked at may have gone since. That shared
// connection no longer ends the program when the bus goes. Waits on the bus: never on the main thread.
TakenGioBus takeGioBus(const std::string& given, const std::string& address,
                       std::chrono::steady_clock::time_point deadline, GCancellable* cancellable);

} // namespace orvane::linux_platform
