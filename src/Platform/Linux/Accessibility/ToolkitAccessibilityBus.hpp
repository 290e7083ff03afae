#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/Linux/Accessibility/GtkAccessibilityBridge.hpp"

#include <functional>
#include <memory>
#include <string>

namespace orvane::linux_platform {

// The accessibility bus that the toolkit's own accessibility bridge (the one that shows the program's controls to
// screen readers), and GTK's inside the program, may use. Left to itself, a bridge takes an address from the
// environment, from the launcher on the session bus or from a property of the X screen that any X client may set, and
// connects on the main thread's behalf: to a bus that never answers for good, and to an address of the unixexec: kind
// by starting the program it names. So the bridges are pointed at no bus of their own finding, and the program finds
// and checks the bus on a thread of its own: one local socket, named by the environment or else by the launcher, that
// greets in time, belongs to the user (or root) and whose registry answers. The toolkit is handed a connection to that
// bus alone, and only when the desktop has accessibility on, and its bridge is then turned on; GTK's is pointed there
// and set going. A bus or a registry that does not answer yet (one started as the program is, at a busy login) is
// looked at again, slowing on to LookAgain::kSlowly, until it does; a bus the bridges are on is followed, and when it
// goes, the next one that answers takes the bridges. The main thread never waits for any of it.
class ToolkitAccessibilityBus {
public:
    // While the program has one thread: notes where the environment names the bus, then names the bridges an address
    // where no bus is until one is checked (AT_SPI_BUS_ADDRESS, past which they look nowhere else); the toolkit's own
    // takes the connection of its name first, which the program makes to a checked bus. The programs the program
    // starts get the environment as it was.
    ToolkitAccessibilityBus();
    // Waits only while the toolkit is connecting to a checked bus (a bus that just answered: a moment).
    ~ToolkitAccessibilityBus();
    ToolkitAccessibilityBus(const ToolkitAccessibilityBus&) = delete;
    ToolkitAccessibilityBus& operator=(const ToolkitAccessibilityBus&) = delete;

    // Starts looking for the bus, on a thread of the program's, after the one-time set-ups that need the program
    // without threads, so the look runs while the toolkit starts.
    void look();

    // Main thread, once the start is the running program. Runs `makeBridge` (which makes the toolkit's bridge) on the
    // main thread through `main` once the first look ends, and turns the bridge on when the bus is checked then or
    // later, or says why it stays off. A toolkit window that comes first makes the bridge itself, with no bus.
    void makeBridge(std::shared_ptr<Scheduler> main, std::function<void()> makeBridge);

    // Main thread, when the session bus answers (again): its launcher may name another accessibility bus, or say
    // accessibility is on now, which is looked for at once.
    void findAgain();

    // Whether what GTK shows inside the program (its file dialogs) is unseen by screen readers that see the rest.
    bool gtkUnseen() const;

private:
    struct Watch;
    // Where the environment names the bus, and the session bus, as the program found them.
    std::string given_;
    std::string session_;
    bool alwaysOn_ = false;
    // Shared with the watch's thread, which makes GTK's connection ready.
    std::shared_ptr<GtkAccessibilityBridge> gtk_;
    std::shared_ptr<Watch> watch_;
    // Main thread: whether the toolkit's bridge was made, and moved to a bus once (it is turned on before: the watch's
    // `bridgeOn`), and whether the log said it was off.
    bool made_ = false;
    bool onBus_ = false;
    bool saidOff_ = false;
};

} // namespace orvane::linux_platform
