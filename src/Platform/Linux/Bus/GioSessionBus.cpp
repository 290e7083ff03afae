#include "Platform/Linux/Bus/GioSessionBus.hpp"

#include "Platform/Linux/Bus/BusAddress.hpp"
#include "Platform/Linux/Bus/LibrarySessionBus.hpp"
#include "Platform/Linux/Ownership/SocketPeer.hpp"

#include <gio/gio.h>

#include <utility>

namespace orvane::linux_platform {

TakenGioBus takeGioBus(const std::string& given, const std::string& address,
                       std::chrono::steady_clock::time_point deadline, GCancellable* cancellable) {
    TakenGioBus taken;
    // GIO reads a bus's greeting into memory whatever its length, takes any bus at the address, and where there is
    // no address, starts a program to find one: the bus is looked at first.
    taken.why = whyBusIsNotToTake(address, deadline, taken.silent);
    if (!taken.why.empty()) return taken;
    // The shared connection is made to the bus the environment names to GIO, once the bus there was found the user's.
    if (given.empty()) LibrarySessionBus::checked(true);
    GError* error = nullptr;
    GDBusConnection* bus =
        given.empty() ? g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, &error)
                      : g_dbus_connection_new_for_address_sync(
                            given.c_str(),
                            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                            nullptr, cancellable, &error);
    if (!bus) {
        taken.why = error && error->message ? error->message : "GIO could not connect to it";
        if (error) g_error_free(error);
        return taken;
    }
    // GIO's shared session connection ends the whole program when the bus goes (it raises SIGTERM); a user's bus
    // that restarts must not take the program with it. It is made here, and so at once, for every user of it while
    // it is held.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    // GIO hands out the shared connection as long as anything holds it, closed or not.
    if (g_dbus_connection_is_closed(bus)) {
        taken.why = "the connection GIO keeps to it has closed";
        g_object_unref(bus);
        return taken;
    }
    // The bus that was looked at may have gone since, and another taken its place.
    GIOStream* stream = g_dbus_connection_get_stream(bus);
    const int socket = G_IS_SOCKET_CONNECTION(stream)
                           ? g_socket_get_fd(g_socket_connection_get_socket(G_SOCKET_CONNECTION(stream)))
                           : -1;
    taken.why = whyPeerIsNotTheUsers(socket);
    if (taken.why.empty()) {
        taken.bus = bus;
        return taken;
    }
    if (given.empty()) LibrarySessionBus::checked(false);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return taken;
}

} // namespace orvane::linux_platform
