#pragma once

#include "Platform/Platform.hpp"
#include "Platform/Sim/SimAccessibilitySettings.hpp"
#include "Platform/Sim/SimAppPreferences.hpp"
#include "Platform/Sim/SimAudioOutput.hpp"
#include "Platform/Sim/SimColorSchemeService.hpp"
#include "Platform/Sim/SimEventTapService.hpp"
#include "Platform/Sim/SimFileSystem.hpp"
#include "Platform/Sim/SimHaptics.hpp"
#include "Platform/Sim/SimHotkeyService.hpp"
#include "Platform/Sim/SimKeyboardLayout.hpp"
#include "Platform/Sim/SimPowerEvents.hpp"
#include "Platform/Sim/SimPreferences.hpp"
#include "Platform/Sim/SimScreenBackdrop.hpp"
#include "Platform/Sim/SimTouchDevices.hpp"

#include <memory>

namespace orvane::sim {

// The simulated OS: every service in memory, time moved by hand. The typed members let a test script each service;
// `platform` is the same services as the program sees them.
struct SimPlatform {
    SimPlatform();

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<ManualScheduler> scheduler;
    std::shared_ptr<ManualWallClock> wallClock;
    std::shared_ptr<SequentialUuidSource> uuids;
    std::shared_ptr<SimFileSystem> fileSystem;
    std::shared_ptr<SimPreferences> preferences;
    std::shared_ptr<SimKeyboardLayout> keyboardLayout;
    std::shared_ptr<SimAppPreferences> appPreferences;
    std::shared_ptr<SimEventTapService> eventTaps;
    std::shared_ptr<SimHotkeyService> hotkeys;
    std::shared_ptr<SimTouchDevices> touchDevices;
    std::shared_ptr<SimPowerEvents> powerEvents;
    std::shared_ptr<SimHaptics> haptics;
    std::shared_ptr<SimAudioOutput> audioOutput;
    std::shared_ptr<SimAccessibilitySettings> accessibility;
    std::shared_ptr<SimColorSchemeService> colorScheme;
    std::shared_ptr<SimScreenBackdrop> screenBackdrop;
    Platform platform;
};

} // namespace orvane::sim
