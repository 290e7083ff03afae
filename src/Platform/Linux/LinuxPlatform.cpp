#include "Platform/Linux/LinuxPlatform.hpp"

#include "Platform/Linux/Audio/PulseAudioOutput.hpp"
#include "Platform/Linux/GSettings/GSettingsAccessibility.hpp"
#include "Platform/Linux/GSettings/GSettingsColorScheme.hpp"
#include "Platform/Linux/JsonFilePreferences.hpp"
#include "Platform/Linux/Keyboard/XkbKeyboardLayout.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "Platform/Linux/LinuxHaptics.hpp"
#include "Platform/Linux/SyslogSink.hpp"
#include "Platform/Linux/Touch/LinuxTouchDevices.hpp"
#include "Platform/Linux/Touch/LogindPowerEvents.hpp"
#include "Platform/Linux/X11/XShmScreenBackdrop.hpp"

#include <pwd.h>
#include <unistd.h>

namespace orvane::linux_platform {

std::filesystem::path dataFolder(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && *xdgConfigHome == '/') return std::filesystem::path(xdgConfigHome) / "Orvane";
    std::filesystem::path base;
    if (home && *home) {
        base = home;
    } else if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
        base = entry->pw_dir;
    } else {
        base = "/tmp";
    }
    return base / ".config" / "Orvane";
}

Platform makeLinuxPlatform(std::shared_ptr<Scheduler> scheduler) {
    setLogSink(std::make_shared<SyslogSink>());
    Platform platform;
    platform.clock = std::make_shared<SteadyClock>();
    platform.scheduler = std::move(scheduler);
    platform.haptics = std::make_shared<LinuxHaptics>();
    platform.audioOutput = std::make_shared<PulseAudioOutput>(platform.scheduler);
    platform.wallClock = std::make_shared<SystemWallClock>();
    platform.uuids = std::make_shared<RandomUuidSource>();
    platform.fileSystem = std::make_shared<LinuxFileSystem>();
    platform.dataFolder = dataFolder();
    platform.preferences =
        std::make_shared<JsonFilePreferences>(platform.fileSystem, platform.dataFolder / "preferences.json");
    platform.keyboardLayout = std::make_shared<XkbKeyboardLayout>();
    platform.touchDevices = std::make_shared<LinuxTouchDevices>();
    platform.powerEvents = std::make_shared<LogindPowerEvents>(platform.scheduler);
    platform.accessibility = std::make_shared<GSettingsAccessibility>();
    platform.colorScheme = std::make_shared<GSettingsColorScheme>();
    platform.screenBackdrop = std::make_shared<XShmScreenBackdrop>();
    return platform;
}

} // namespace orvane::linux_platform
