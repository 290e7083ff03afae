#pragma once

#include <string>

namespace orvane::linux_platform {

// GTK's own accessibility bridge, inside the program when the toolkit draws with GTK's desktop theme: GTK's file
// dialogs are then the program's Open, Save and folder panels, and GTK's bridge is what shows them to screen readers.
// Left to itself, the bridge finds and connects to the accessibility bus on the main thread as GTK starts, from the
// same places as the toolkit's own bridge, without a bound. So it is held back at the start (NO_AT_BRIDGE, in storage
// of the program's, whose value is turned later without touching the environment's list), pointed at a link in a
// folder of the program's own, and set going once the program has checked the bus: the link then leads to it.
class GtkAccessibilityBridge {
public:
    // While the program has one thread: makes the folder of the link and holds GTK's bridge back, unless the user has
    // it off already (NO_AT_BRIDGE=1), which stays so.
    GtkAccessibilityBridge();
    // Takes the link and its folder away.
    ~GtkAccessibilityBridge();
    GtkAccessibilityBridge(const GtkAccessibilityBridge&) = delete;
    GtkAccessibilityBridge& operator=(const GtkAccessibilityBridge&) = delete;

    // The address GTK's bridge is to look at (AT_SPI_BUS_ADDRESS): the link, where no bus is until one is checked.
    const std::string& address() const { return address_; }

    // Main thread, once the bus at `checked` is checked and the toolkit's own bridge is on it: points the link at it
    // and sets GTK's bridge going there, or moves it there when it was on another bus. Nothing when GTK is not in the
    // program. Empty when GTK's bridge is on, or GTK is not there; else why not, for the log.
    std::string follow(const std::string& checked);

    // Whether GTK is in the program with its bridge off, so what GTK shows is unseen by screen readers.
    bool unseen() const { return gtk_ && !on_; }

private:
    std::string folder_;
    std::string address_;
    bool userOff_ = false;
    bool gtk_ = false;
    bool on_ = false;
};

} // namespace orvane::linux_platform
