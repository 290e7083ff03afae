#include "Platform/Sim/SimPlatform.hpp"

namespace orvane::sim {

SimPlatform::SimPlatform()
    : clock(std::make_shared<ManualClock>()),
      scheduler(std::make_shared<ManualScheduler>(*clock)),
      wallClock(std::make_shared<ManualWallClock>()),
      uuids(std::make_shared<SequentialUuidSource>()),
      fileSystem(std::make_shared<SimFileSystem>()),
      preferences(std::make_shared<SimPreferences>()),
      keyboardLayout(std::make_shared<SimKeyboardLayout>()),
      appPreferences(std::make_shared<SimAppPreferences>()),
      eventTaps(std::make_shared<SimEventTapService>()),
      hotkeys(std::make_shared<SimHotkeyService>()),
      touchDevices(std::make_shared<SimTouchDevices>()),
      powerEvents(std::make_shared<SimPowerEvents>()),
      haptics(std::make_shared<SimHaptics>(clock)),
      audioOutput(std::make_shared<SimAudioOutput>(scheduler)),
      accessibility(std::make_shared<SimAccessibilitySettings>()),
      colorScheme(std::make_shared<SimColorSchemeService>()),
      screenBackdrop(std::make_shared<SimScreenBackdrop>()) {
    platform.clock = clock;
    platform.scheduler = scheduler;
    platform.wallClock = wallClock;
    platform.uuids = uuids;
    platform.fileSystem = fileSystem;
    platform.preferences = preferences;
    platform.keyboardLayout = keyboardLayout;
    platform.appPreferences = appPreferences;
    platform.eventTaps = eventTaps;
    platform.hotkeys = hotkeys;
    platform.touchDevices = touchDevices;
    platform.powerEvents = powerEvents;
    platform.haptics = haptics;
    platform.audioOutput = audioOutput;
    platform.accessibility = accessibility;
    platform.colorScheme = colorScheme;
    platform.screenBackdrop = screenBackdrop;
    platform.dataFolder = "/home/user/.config/Orvane";
}

} // namespace orvane::sim
