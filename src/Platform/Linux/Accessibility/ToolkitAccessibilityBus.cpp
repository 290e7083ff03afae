#include "Platform/Linux/Accessibility/ToolkitAccessibilityBus.hpp"

#include "Base/Support/Deadline.hpp"
#include "Base/Support/Log.hpp"
#include "Platform/Linux/Accessibility/AccessibilityBusLauncher.hpp"
#include "Platform/Linux/Accessibility/LibdbusQuestions.hpp"

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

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
    std::promise<LauncherAnswer::Kind> answer;
    answer_ = answer.get_future();
    // A start that only hands its request over ends without waiting for the answer.
    std::thread([session = std::string(session ? session : ""), answer = std::move(answer)]() mutable {
        const SteadyClock clock;
        const Deadline deadline(clock, std::chrono::duration<double>(kAnswerWithin).count());
        const std::lock_guard lock(libdbus::busLock());
        answer.set_value(askAccessibilityBusLauncher(session, deadline).kind);
    }).detach();
}

void ToolkitAccessibilityBus::makeBridge(const std::function<void()>& makeBridge) {
    if (given_) return makeBridge();
    // The question ends by its own deadline; the wait's is a backstop.
    const auto kind = answer_.valid() && answer_.wait_for(kAnswerWithin) == std::future_status::ready
                          ? answer_.get()
                          : LauncherAnswer::Kind::none;
    if (kind == LauncherAnswer::Kind::other) {
        logLine("Orvane: the accessibility bus launcher named a bus that is not a local socket; the toolkit's "
                "accessibility bridge is off");
    } else if (kind == LauncherAnswer::Kind::none) {
        logLine("Orvane: no accessibility bus launcher answered; the toolkit's accessibility bridge is off");
    }
    if (kind != LauncherAnswer::Kind::localSocket) ::setenv(kVariable, kNoBus, 1);
    makeBridge();
    if (wasSet_) {
        ::setenv(kVariable, "", 1);
    } else {
        ::unsetenv(kVariable);
    }
}

} // namespace orvane::linux_platform
