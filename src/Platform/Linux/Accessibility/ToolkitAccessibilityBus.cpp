#include "Platform/Linux/Accessibility/ToolkitAccessibilityBus.hpp"

#include "Base/Support/Deadline.hpp"
#include "Base/Support/Log.hpp"
#include "Platform/Linux/Accessibility/AccessibilityBusLauncher.hpp"
#include "Platform/Linux/Accessibility/LibdbusQuestions.hpp"

#include <cstdlib>
#include <mutex>
#include <string>

namespace orvane::linux_platform {
namespace {

constexpr const char* kVariable = "AT_SPI_BUS_ADDRESS";
// Not a socket, and only the system's administrator could make it one: the bridge's connection fails at once.
constexpr const char* kNoBus = "unix:path=/dev/null";

} // namespace

ToolkitAccessibilityBus::ToolkitAccessibilityBus() {
    const char* given = std::getenv(kVariable);
    wasSet_ = given != nullptr;
    given_ = given && *given;
    if (given_) return;
    // The variable is there before any thread runs, so setting it later only swaps its value: a thread reading the
    // environment meanwhile never reads a list that is being moved.
    ::setenv(kVariable, "", 1);
    // Read here, as the toolkit may change the environment while the question runs.
    const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    namesLocalSocket_ = std::async(std::launch::async, [this, session = std::string(session ? session : "")] {
        const Deadline deadline(clock_, std::chrono::duration<double>(kAnswerWithin).count());
        const std::lock_guard lock(libdbus::busLock());
        const LauncherAnswer answer = askAccessibilityBusLauncher(session, deadline);
        switch (answer.kind) {
        case LauncherAnswer::Kind::localSocket:
            return true;
        case LauncherAnswer::Kind::other:
            logLine("Orvane: the accessibility bus launcher named a bus that is not a local socket; the toolkit's "
                    "accessibility bridge is off");
            return false;
        case LauncherAnswer::Kind::none:
            logLine("Orvane: no accessibility bus launcher answered; the toolkit's accessibility bridge is off");
            return false;
        }
        return false;
    });
}

ToolkitAccessibilityBus::~ToolkitAccessibilityBus() = default;

void ToolkitAccessibilityBus::makeBridge(const std::function<void()>& makeBridge) {
    // The question ends by its own deadline; the wait's is a backstop.
    const bool looks = given_ || (namesLocalSocket_.valid() &&
                                  namesLocalSocket_.wait_for(kAnswerWithin) == std::future_status::ready &&
                                  namesLocalSocket_.get());
    if (!looks) ::setenv(kVariable, kNoBus, 1);
    makeBridge();
    if (given_) return;
    if (wasSet_) {
        ::setenv(kVariable, "", 1);
    } else {
        ::unsetenv(kVariable);
    }
}

} // namespace orvane::linux_platform
