/*
 * Builds the Linux platform twice, once on the machine as it is and once with DISPLAY unset, and
 * checks that the service pointers it lists are non-null. The first test then runs the input
 * coordinator, a hotkey and the globe key lookup on those real services. The second asks services
 * that have no display behind them for results and expects empty, false or failed answers. Manual
 * clocks and schedulers stand in for real time, so scheduled work runs when a test asks for it.
 */
#include "Base/Support/Clock.hpp"
#include "Base/Support/Log.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Core/Input/GlobeKeyUsage.hpp"
#include "Core/Input/HotkeyMonitor.hpp"
#include "Core/Input/SpinInputCoordinator.hpp"
#include "Platform/Linux/LinuxPlatform.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace orvane::linux_platform {
namespace {

// Every service of the real platform is present, whatever this machine offers: the features that need a missing
// facility turn themselves off instead of reaching a null service.
TEST(LinuxPlatformServices, EveryServiceIsPresentAndTheInputFeaturesStartOnIt) {
    ManualClock clock;
    // Read before the platform is built, as the check below compares before with after. Only
    // presence is compared: a variable set by the user must still be set, and an unset one must
    // not appear.
    const bool vfsChosen = std::getenv("GIO_USE_VFS") != nullptr;
    const Platform platform = makeLinuxPlatform(std::make_shared<ManualScheduler>(clock));
    // The file system GIO was told to use is the program's own choice: the apps it starts get the environment as
    // it was.
    EXPECT_EQ(std::getenv("GIO_USE_VFS") != nullptr, vfsChosen);
    ScopedLogCapture log;
    EXPECT_TRUE(platform.clock && platform.scheduler && platform.wallClock && platform.uuids &&
                platform.fileSystem && platform.preferences && platform.keyboardLayout && platform.appPreferences &&
                platform.eventTaps && platform.hotkeys && platform.touchDevices && platform.powerEvents &&
                platform.haptics && platform.audioOutput);

    // Start, a permission refresh and stop must all run through on these services, and the refresh
    // must not turn the hardware tap on.
    SpinInputCoordinator coordinator(platform);
    coordinator.start();
    coordinator.refreshEventTapPermissionState();
    EXPECT_FALSE(coordinator.eventTap().isHardwareEventTapActive());
    coordinator.stop();

    bool pressed = false;
    const KeyChord chord{15, KeyChord::Modifiers::command | KeyChord::Modifiers::option};
    // A chord that can't be registered gives a null monitor, so callers must check the result
    // before keeping it.
    EXPECT_EQ(HotkeyMonitor::create(*platform.hotkeys, chord, [&] { pressed = true; }), nullptr);
    EXPECT_FALSE(pressed);

    // With no setting to read, the answer is unknown rather than an assumed default.
    EXPECT_EQ(currentGlobeKeyUsage(*platform.appPreferences), GlobeKeyUsage::unknown);
}

// Without an X display every service is still there, each reporting itself unavailable.
TEST(LinuxPlatformServices, NoServiceIsMissingWithoutADisplay) {
    const char* display = std::getenv("DISPLAY");
    // Copied, since the pointer from getenv may no longer be valid once the variable is unset. The
    // optional keeps an unset DISPLAY apart from an empty one, so each is put back as it was.
    const std::optional<std::string> saved = display ? std::optional<std::string>(display) : std::nullopt;
    ::unsetenv("DISPLAY");
    ManualClock clock;
    // Kept in a variable because the test has to run the scheduled work itself further down.
    const auto scheduler = std::make_shared<ManualScheduler>(clock);
    const Platform p = makeLinuxPlatform(scheduler);
    // Put back before the checks, so later tests in this process see it again. On a machine with a
    // display, the services must therefore stay unavailable by what they found while being built.
    if (saved) ::setenv("DISPLAY", saved->c_str(), 1);

    const std::vector<std::pair<const char*, bool>> members{
        {"clock", bool(p.clock)}, {"scheduler", bool(p.scheduler)}, {"wallClock", bool(p.wallClock)},
        {"uuids", bool(p.uuids)}, {"fileSystem", bool(p.fileSystem)}, {"preferences", bool(p.preferences)},
        {"keyboardLayout", bool(p.keyboardLayout)}, {"appPreferences", bool(p.appPreferences)},
        {"eventTaps", bool(p.eventTaps)}, {"hotkeys", bool(p.hotkeys)}, {"syntheticInput", bool(p.syntheticInput)},
        {"inputCapture", bool(p.inputCapture)}, {"touchDevices", bool(p.touchDevices)},
        {"powerEvents", bool(p.powerEvents)}, {"haptics", bool(p.haptics)}, {"audioOutput", bool(p.audioOutput)},
        {"workspace", bool(p.workspace)}, {"windows", bool(p.windows)}, {"screens", bool(p.screens)},
        {"opener", bool(p.opener)}, {"panels", bool(p.panels)}, {"idleInhibitor", bool(p.idleInhibitor)},
        {"keyboardBacklight", bool(p.keyboardBacklight)}, {"nightLight", bool(p.nightLight)},
        {"audioSystem", bool(p.audioSystem)}, {"processes", bool(p.processes)},
        {"mediaPlayers", bool(p.mediaPlayers)}, {"artwork", bool(p.artwork)}, {"ddcServices", bool(p.ddcServices)},
        {"displayBacklight", bool(p.displayBacklight)}, {"accessibility", bool(p.accessibility)},
        {"colorScheme", bool(p.colorScheme)}, {"screenBackdrop", bool(p.screenBackdrop)},
        {"colorSampler", bool(p.colorSampler)}, {"textGrabber", bool(p.textGrabber)},
        {"screenLocker", bool(p.screenLocker)}, {"trash", bool(p.trash)}};
    // EXPECT carries on after a failure, so one run names every missing service.
    for (const auto& [name, present] : members) EXPECT_TRUE(present) << name << " is missing";

    EXPECT_FALSE(p.workspace->frontmostApp());
    EXPECT_TRUE(p.screens->screens().empty());
    EXPECT_FALSE(p.inputCapture->pointerLocation());
    EXPECT_FALSE(p.syntheticInput->postMediaKey(MediaKey::playPause));
    // This one reads the other way round: a text that isn't empty means the panels can't be used.
    EXPECT_FALSE(p.panels->unavailableReason().empty());
    EXPECT_FALSE(p.displayBacklight->canChangeBrightness(1));
    // Nothing to pick from: a pick ends as if cancelled, and no region selection starts.
    std::vector<std::optional<SampledColor>> picked;
    p.colorSampler->pick([&](std::optional<SampledColor> color) { picked.push_back(color); });
    // The answer may come through the scheduler, so due work runs before the check. The expected
    // list has exactly one empty entry: no answer at all, or a second one, fails.
    scheduler->runDue();
    EXPECT_EQ(picked, (std::vector<std::optional<SampledColor>>{std::nullopt}));
    // The refusal comes back from start itself, and the grabber must not count as running
    // afterwards.
    EXPECT_EQ(p.textGrabber->start([](std::optional<std::string>) {}), RegionTextGrabber::Start::couldNotStart);
    EXPECT_FALSE(p.textGrabber->isRunning());
}

} // namespace
} // namespace orvane::linux_platform
