#include "Core/Input/GlobeKeyUsage.hpp"
#include "Core/Input/HotkeyMonitor.hpp"
#include "Core/Input/SpinInputCoordinator.hpp"
#include "Core/Support/Clock.hpp"
#include "Core/Support/Log.hpp"
#include "Core/Support/Scheduler.hpp"
#include "Platform/Linux/LinuxPlatform.hpp"

#include <gtest/gtest.h>

namespace orvane::linux_platform {
namespace {

// Every service of the real platform is present, whatever this machine offers: the features that need a missing
// facility turn themselves off instead of reaching a null service.
TEST(LinuxPlatformServices, EveryServiceIsPresentAndTheInputFeaturesStartOnIt) {
    ManualClock clock;
    const Platform platform = makeLinuxPlatform(std::make_shared<ManualScheduler>(clock));
    ScopedLogCapture log;
    EXPECT_TRUE(platform.clock && platform.scheduler && platform.wallClock && platform.uuids &&
                platform.fileSystem && platform.preferences && platform.keyboardLayout && platform.appPreferences &&
                platform.eventTaps && platform.hotkeys && platform.touchDevices && platform.powerEvents &&
                platform.haptics && platform.audioOutput);

    SpinInputCoordinator coordinator(platform);
    coordinator.start();
    coordinator.refreshEventTapPermissionState();
    EXPECT_FALSE(coordinator.eventTap().isHardwareEventTapActive());
    coordinator.stop();

    bool pressed = false;
    const KeyChord chord{15, KeyChord::Modifiers::command | KeyChord::Modifiers::option};
    EXPECT_EQ(HotkeyMonitor::create(*platform.hotkeys, chord, [&] { pressed = true; }), nullptr);
    EXPECT_FALSE(pressed);

    EXPECT_EQ(currentGlobeKeyUsage(*platform.appPreferences), GlobeKeyUsage::unknown);
}

} // namespace
} // namespace orvane::linux_platform
