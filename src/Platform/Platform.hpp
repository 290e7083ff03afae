#pragma once

#include "Core/Support/Clock.hpp"
#include "Core/Support/Scheduler.hpp"
#include "Core/Support/Uuid.hpp"
#include "Platform/AccessibilitySettings.hpp"
#include "Platform/AppPreferences.hpp"
#include "Platform/AudioOutput.hpp"
#include "Platform/ColorSchemeService.hpp"
#include "Platform/EventTap.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Haptics.hpp"
#include "Platform/HotkeyService.hpp"
#include "Platform/KeyboardLayout.hpp"
#include "Platform/PowerEvents.hpp"
#include "Platform/Preferences.hpp"
#include "Platform/ScreenBackdrop.hpp"
#include "Platform/TouchDevices.hpp"

#include <filesystem>
#include <memory>

namespace orvane {

// The operating-system services the program uses, chosen once at start-up (real Linux back-ends or the simulated
// OS) and handed to whatever needs them. Each family of services adds its member here.
struct Platform {
    std::shared_ptr<Clock> clock;
    // The main thread's task queue (the Qt event loop in the app, a manual one in tests).
    std::shared_ptr<Scheduler> scheduler;
    std::shared_ptr<WallClock> wallClock;
    std::shared_ptr<UuidSource> uuids;
    std::shared_ptr<FileSystem> fileSystem;
    std::shared_ptr<Preferences> preferences;
    std::shared_ptr<KeyboardLayout> keyboardLayout;
    // Other programs' and the system's preferences, read only.
    std::shared_ptr<AppPreferences> appPreferences;
    std::shared_ptr<EventTapService> eventTaps;
    std::shared_ptr<HotkeyService> hotkeys;
    // Trackpads that report raw contacts.
    std::shared_ptr<TouchDevices> touchDevices;
    std::shared_ptr<PowerEvents> powerEvents;
    std::shared_ptr<Haptics> haptics;
    std::shared_ptr<AudioOutput> audioOutput;
    std::shared_ptr<AccessibilitySettings> accessibility;
    std::shared_ptr<ColorSchemeService> colorScheme;
    // What lies behind the Ring, frosted for its glass.
    std::shared_ptr<ScreenBackdrop> screenBackdrop;
    // Where the user's data files live.
    std::filesystem::path dataFolder;
};

} // namespace orvane
