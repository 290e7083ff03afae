#pragma once

#include "Platform/Linux/Bus/ConnectionCut.hpp"

#include <string>

namespace orvane::linux_platform {

// GTK's own accessibility bridge, inside the program when the toolkit draws with GTK's desktop theme: GTK's file
// dialogs are then the program's Open, Save and folder panels, and GTK's bridge is what shows them to screen readers.
// Left to itself, the bridge finds and connects to the accessibility bus on the main thread as GTK starts, from the
// same places as the toolkit's own bridge, without a bound. So it is held back at the start (NO_AT_BRIDGE, in storage
// of the program's, whose value is turned later without touching the environment's list) and pointed at a link in a
// folder of the user's alone (the first of usersPrivateFolders that can be had), where no bus is until one is checked;
// where no such folder can be had, at no bus, and it stays off. Once the program has checked a bus, the link is
// pointed at it and GTK's connection made and checked off the main thread; the main thread then only sets GTK's
// bridge going on that connection.
class GtkAccessibilityBridge {
public:
    // What the look's thread made ready for the main thread.
    struct Prepared {
        bool gtk = false;   // GTK is in the program
        bool anew = false;  // GTK's connection is another than the one its bridge was set going on
        std::string whyNot; // why GTK's bridge stays off; empty when it is to be set going
    };

    // While the program has one thread: clears the links that programs no longer running left behind, names the
    // link's place (making its folder ready) and holds GTK's bridge back, unless the user has it off already
    // (NO_AT_BRIDGE=1), which stays so.
    GtkAccessibilityBridge();
    // Takes the link away.
    ~GtkAccessibilityBridge();
    GtkAccessibilityBridge(const GtkAccessibilityBridge&) = delete;
    GtkAccessibilityBridge& operator=(const GtkAccessibilityBridge&) = delete;

    // The address GTK's bridge is to look at (AT_SPI_BUS_ADDRESS): the link, or kNoBus where it has no place.
    const std::string& address() const { return address_; }

    // The look's thread, once it has checked the bus at `checked`: points the link at it and has GTK's accessibility
    // library connect there through `cut` (the library would wait for the bus's greeting without end), checking that
    // what it reached is the user's (or root's). Nothing when GTK is not in the program. One thread only.
    Prepared prepare(const std::string& checked, ConnectionCut& cut);

    // Main thread: sets GTK's bridge going on the connection `prepared` made ready, or takes it down where it cannot
    // be; empty when GTK's bridge is on, or GTK is not there, else why not, for the log.
    std::string follow(const Prepared& prepared);

    // Whether GTK is in the program with its bridge off, so what GTK shows is unseen by screen readers. Main thread.
    bool unseen() const { return gtk_ && !on_; }

private:
    // Made once, on the program's one thread: the link's folder and the link, both empty where no folder can have
    // it, and then why not.
    std::string folder_;
    std::string link_;
    std::string noPlace_;
    std::string address_;
    bool userOff_ = false;
    // The look's thread's: GTK's connection as it last made it ready.
    const void* readied_ = nullptr;
    // The main thread's.
    bool gtk_ = false;
    bool inited_ = false;
    bool on_ = false;
};

} // namespace orvane::linux_platform
