#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/Linux/Accessibility/AccessibilityBusLauncher.hpp"
#include "Platform/Linux/Accessibility/ToolkitBusLook.hpp"

#include <functional>
#include <memory>
#include <string>

namespace orvane::linux_platform {

// The accessibility bus that the toolkit's own accessibility bridge (the one that shows the program's controls to
// screen readers) may use. Left to itself, the bridge takes an address from the environment, from the launcher on the
// session bus or from a property of the X screen that any X client may set, and connects on the main thread's behalf:
// to a bus that never answers for good, and to an address of the unixexec: kind by starting the program it names.
// So the bridge is pointed at no bus of its own finding, and the program finds and checks the bus on a thread of its
// own: one local socket, named by the environment or else by the launcher, that greets in time, belongs to
// the user (or root) and whose registry answers. The toolkit is handed a connection to that bus alone, and only when
// the desktop has accessibility on, and its bridge is then turned on; the main thread never waits for any of it.
class ToolkitAccessibilityBus {
public:
    // While the program has one thread: notes where the environment names the bus, then names the toolkit an address
    // where no bus can be (AT_SPI_BUS_ADDRESS, past which it looks nowhere else), under the name of its connection,
    // which a checked bus takes first. The programs the program starts get the variable as it was.
    ToolkitAccessibilityBus();
    // Waits only while the toolkit is connecting to a checked bus (a bus that just greeted: a moment).
    ~ToolkitAccessibilityBus();
    ToolkitAccessibilityBus(const ToolkitAccessibilityBus&) = delete;
    ToolkitAccessibilityBus& operator=(const ToolkitAccessibilityBus&) = delete;

    // Starts looking for the bus, on a thread that ends by itself within the launcher's limit and two seconds more:
    // after the one-time set-ups that need the program without threads, before the toolkit's application object is
    // made, so the look runs while the toolkit starts.
    void look();

    // Main thread, once the start is the running program. Once the bus is checked, hands the toolkit its connection,
    // then runs `makeBridge` (which makes the toolkit's bridge) on the main thread through `main` and turns the bridge
    // on, or says why it stays off. A toolkit window that comes first makes the bridge itself, with no bus.
    void makeBridge(std::shared_ptr<Scheduler> main, std::function<void()> makeBridge);

    // Main thread, when the session bus is back after it went away (the accessibility bus goes and comes with it on a
    // desktop). When the bridge was on and its bus is gone, the bus is found and checked again as at the start, off
    // the main thread, and the bridge moves to it: what it showed there it shows on the new bus, and it tells the new
    // registry the program is there without waiting for the answer.
    void findAgain(std::shared_ptr<Scheduler> main);

private:
    // Where the environment names the bus, and the session bus, as the program found them.
    std::string given_;
    std::string session_;
    bool alwaysOn_ = false;
    std::unique_ptr<ToolkitBusLook> look_;
    // Main thread: whether the bridge was turned on, and whether a look for its bus again runs.
    bool bridgeOn_ = false;
    bool lookingAgain_ = false;
};

} // namespace orvane::linux_platform
