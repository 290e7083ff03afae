#pragma once

namespace orvane::linux_platform {

// The session bus as the libraries inside the program find it by themselves: GIO's shared connection, the desktop
// settings' back-end (which writes the user's settings through the bus and follows their changes there), GTK. Left to
// themselves they connect to whatever bus the environment names, another user's among them, without a bound on its
// greeting, and with none named they start a program to find one. So the environment names the bus to them only while
// a check of the program's has found the bus at sessionBusAddress() the user's (or root's); at other times it names an
// address of a kind no library knows, where each fails at once. The program's own clients read the address as found,
// and the programs it starts get the environment as it was.
class LibrarySessionBus {
public:
    // While the program has one thread, before any library looks for the bus: the libraries find the bus from the start
    // where its listening socket is the user's, else none yet.
    static void hold();

    // Any thread, after a check of the bus at sessionBusAddress() that found whose it is: whether it is the user's (or
    // root's), so the libraries may find it there from now on. A check that only found the bus silent says nothing.
    // Nothing where hold() was not called, or the address is not of local sockets (the libraries never find that).
    static void checked(bool usersOwn);
};

} // namespace orvane::linux_platform
