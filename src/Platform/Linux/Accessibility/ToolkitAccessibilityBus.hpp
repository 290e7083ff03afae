#pragma once

#include "Platform/Linux/Accessibility/AccessibilityBusLauncher.hpp"

#include <chrono>
#include <functional>
#include <future>

namespace orvane::linux_platform {

// Whether the toolkit's own accessibility bridge (the one that shows the program's controls to screen readers) may
// look for the desktop's accessibility bus. The bridge asks the bus's launcher on the session bus and hands whatever
// address it is told to libdbus, which starts the program an address of the unixexec: kind names. So the program asks
// the launcher first, on a thread of its own, and lets the bridge look only when the launcher names one local
// socket. With any other answer, or none within kAnswerWithin, the bridge is given an address where no bus can be: it
// connects to nothing, asks nobody, and stays off. An address the environment gives is the user's own, and the
// bridge takes it as it is.
class ToolkitAccessibilityBus {
public:
    // The start waits only for what the toolkit's own start left of it, and that only when the launcher is slow: a
    // session bus that does not answer at all ends the question within a second.
    static constexpr auto kAnswerWithin = kLauncherLimit;

    // Starts asking, on a thread: after any fork that needs the process without threads, and before the toolkit's
    // application object is made, so the question runs while the toolkit starts.
    ToolkitAccessibilityBus();
    ToolkitAccessibilityBus(const ToolkitAccessibilityBus&) = delete;
    ToolkitAccessibilityBus& operator=(const ToolkitAccessibilityBus&) = delete;

    // Runs `makeBridge`, which makes the toolkit's bridge, with AT_SPI_BUS_ADDRESS set for it as above, then puts the
    // variable back as it was, so the apps the program starts find the desktop's bus their own way. Waits for the
    // launcher's answer only for what is left of kAnswerWithin. Main thread, before anything the toolkit shows could
    // make the bridge.
    void makeBridge(const std::function<void()>& makeBridge);

private:
    // Whether the environment names the bus itself.
    bool given_ = false;
    bool wasSet_ = false;
    std::future<LauncherAnswer::Kind> answer_;
};

} // namespace orvane::linux_platform
