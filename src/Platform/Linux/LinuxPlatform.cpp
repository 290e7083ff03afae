#include "Platform/Linux/LinuxPlatform.hpp"

#include "Platform/Linux/Audio/PulseAudioOutput.hpp"
#include "Platform/Linux/Audio/PulseAudioSystem.hpp"
#include "Platform/Linux/Desktop/FreedesktopTrash.hpp"
#include "Platform/Linux/Desktop/GioDesktopOpener.hpp"
#include "Platform/Linux/LinuxSystemDescription.hpp"
#include "Platform/Linux/Display/I2cDdcServices.hpp"
#include "Platform/Linux/Display/SysfsBacklight.hpp"
#include "Platform/Linux/GSettings/GSettingsAccessibility.hpp"
#include "Platform/Linux/GSettings/GSettingsColorScheme.hpp"
#include "Platform/Linux/GSettings/GSettingsDesktopIcons.hpp"
#include "Platform/Linux/GSettings/GioReady.hpp"
#include "Platform/Linux/JsonFilePreferences.hpp"
#include "Platform/Linux/Keyboard/X11KeyboardLayout.hpp"
#include "Platform/Linux/Keyboard/XkbKeyboardLayout.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "Platform/Linux/LinuxHaptics.hpp"
#include "Platform/Linux/LinuxProcessTable.hpp"
#include "Platform/Linux/Media/MprisMediaPlayers.hpp"
#include "Platform/Linux/NightLight/GnomeNightLight.hpp"
#include "Platform/Linux/Power/LogindIdleInhibitor.hpp"
#include "Platform/Linux/Power/ScreenLockerChain.hpp"
#include "Platform/Linux/Power/UPowerKeyboardBacklight.hpp"
#include "Platform/Linux/Storage/UDisksMountedVolumes.hpp"
#include "Platform/Linux/SyslogSink.hpp"
#include "Platform/Linux/Touch/LinuxTouchDevices.hpp"
#include "Platform/Linux/Touch/LogindPowerEvents.hpp"
#include "Platform/Linux/Accessibility/AtspiMenuAccessibility.hpp"
#include "Platform/Linux/UnavailableAppPreferences.hpp"
#include "Platform/Linux/UnavailableArtworkLoader.hpp"
#include "Platform/Linux/UnavailableColorSampler.hpp"
#include "Platform/Linux/UnavailableCompositorWatch.hpp"
#include "Platform/Linux/UnavailableDisplayBacklight.hpp"
#include "Platform/Linux/UnavailableDisplayGamma.hpp"
#include "Platform/Linux/UnavailableEventTapService.hpp"
#include "Platform/Linux/UnavailableHotkeyService.hpp"
#include "Platform/Linux/UnavailableInputCapture.hpp"
#include "Platform/Linux/UnavailableOverlayPanels.hpp"
#include "Platform/Linux/UnavailableRegionTextGrabber.hpp"
#include "Platform/Linux/UnavailableScreenService.hpp"
#include "Platform/Linux/UnavailableSyntheticInputPoster.hpp"
#include "Platform/Linux/UnavailableSystemBeep.hpp"
#include "Platform/Linux/UnavailableWindowService.hpp"
#include "Platform/Linux/UnavailableWorkspace.hpp"
#include "Platform/Linux/Ownership/PathOwnership.hpp"
#include "Platform/Linux/X11/X11CompositorWatch.hpp"
#include "Platform/Linux/X11/X11DisplayGamma.hpp"
#include "Platform/Linux/X11/X11EventTapService.hpp"
#include "Platform/Linux/X11/X11HotkeyService.hpp"
#include "Platform/Linux/X11/X11InputCapture.hpp"
#include "Platform/Linux/X11/X11ScreenService.hpp"
#include "Platform/Linux/X11/X11SyntheticInputPoster.hpp"
#include "Platform/Linux/X11/X11SystemBeep.hpp"
#include "Platform/Linux/X11/X11WindowService.hpp"
#include "Platform/Linux/X11/X11Workspace.hpp"
#include "Platform/Linux/X11/XShmScreenBackdrop.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace orvane::linux_platform {

// Only works out a path; no folder is created here. With xdgConfigHome "/cfg" the result is
// /cfg/Orvane. With "cfg" or null, and home "/home/u", it is /home/u/.config/Orvane.
std::filesystem::path dataFolder(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && *xdgConfigHome == '/') return std::filesystem::path(xdgConfigHome) / "Orvane";
    std::filesystem::path base;
    // An empty HOME counts as unset, so the password database is asked next.
    if (home && *home) {
        base = home;
    } else if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
        // The entry lives in storage that a later getpwuid may overwrite; this assignment copies
        // the path out of it.
        base = entry->pw_dir;
    } else {
        // Never a folder where others may make entries first: without a home, where only the administrator can.
        base = "/";
    }
    return base / ".config" / "Orvane";
}

// The data folder is the answer in three cases: the variable is unset, it is not an absolute path,
// or the ownership check gives a reason against the file. An empty variable fails the test for a
// leading slash.
std::filesystem::path savedRampsFile(const std::filesystem::path& dataFolder, const char* xdgRuntimeDir) {
    // A runtime folder where another user may make entries could hand a start ramps of theirs, or take the write.
    if (xdgRuntimeDir && xdgRuntimeDir[0] == '/') {
        auto inRuntime = std::filesystem::path(xdgRuntimeDir) / "orvane-gamma-ramps.json";
        // The check answers with a reason in words, and an empty text means it found none. The
        // reason itself is dropped here, so a fallback to the data folder leaves no trace in the
        // log from this function.
        if (whyOthersCanChange(inRuntime, StickyFolders::allowed).empty()) return inRuntime;
    }
    return dataFolder / "gamma-ramps.json";
}

Platform makeLinuxPlatform(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<EmergencyRelease> emergencyRelease) {
    // Set before any service is built, so that what their constructors log goes to this sink.
    setLogSink(std::make_shared<SyslogSink>());
    // Before any of the threads below (the desktop entries' scan among them) can use GIO.
    makeGioReady();
    Platform platform;
    // The parameter is empty after this move. Back-ends below must take platform.emergencyRelease
    // instead.
    platform.emergencyRelease = std::move(emergencyRelease);
    platform.clock = std::make_shared<SteadyClock>();
    // As with the release, the parameter is empty from here on. This has to come before the first
    // service that takes platform.scheduler, or that service would be handed an empty pointer.
    platform.scheduler = std::move(scheduler);
    platform.haptics = std::make_shared<LinuxHaptics>();
    platform.audioOutput = std::make_shared<PulseAudioOutput>(platform.scheduler);
    platform.audioSystem = std::make_shared<PulseAudioSystem>(platform.scheduler, std::nullopt);
    platform.processes = std::make_shared<LinuxProcessTable>();
    platform.wallClock = std::make_shared<SystemWallClock>();
    platform.uuids = std::make_shared<RandomUuidSource>();
    platform.fileSystem = std::make_shared<LinuxFileSystem>();
    // The default arguments read the environment at this call. The notes folder, the preferences
    // file and the fallback for the saved ramps are all derived from this value, so it is set
    // before them.
    platform.dataFolder = dataFolder();
    platform.notesFolder = platform.dataFolder;
    platform.system = describeSystem();
    // Takes the file system, wall clock and data folder set above; moved further up, it would get
    // empty ones.
    platform.preferences = std::make_shared<JsonFilePreferences>(platform.fileSystem, platform.wallClock,
                                                                 platform.dataFolder / "preferences.json");
    // The session's own keymap when there is an X display; the system's keyboard settings without one.
    if (auto session = X11KeyboardLayout::connect(nullptr)) {
        platform.keyboardLayout = std::move(session);
    } else {
        platform.keyboardLayout = std::make_shared<XkbKeyboardLayout>();
    }
    // Created before the event taps, whose device test below captures this pointer.
    platform.touchDevices = std::make_shared<LinuxTouchDevices>();
    platform.powerEvents = std::make_shared<LogindPowerEvents>(platform.scheduler);
    platform.appPreferences = std::make_shared<UnavailableAppPreferences>();
    platform.eventTaps = std::make_shared<UnavailableEventTapService>();
    platform.hotkeys = std::make_shared<UnavailableHotkeyService>();
    platform.opener = std::make_shared<GioDesktopOpener>();
    // Stand-ins for what needs a display, replaced below when one answers (the panels once Qt runs).
    platform.workspace = std::make_shared<UnavailableWorkspace>();
    platform.windows = std::make_shared<UnavailableWindowService>();
    platform.screens = std::make_shared<UnavailableScreenService>();
    platform.panels = std::make_shared<UnavailableOverlayPanels>();
    platform.compositor = std::make_shared<UnavailableCompositorWatch>();
    platform.displayGamma = std::make_shared<UnavailableDisplayGamma>();
    platform.displayBacklight = std::make_shared<UnavailableDisplayBacklight>();
    platform.syntheticInput = std::make_shared<UnavailableSyntheticInputPoster>();
    platform.inputCapture = std::make_shared<UnavailableInputCapture>();
    platform.mediaPlayers = std::make_shared<MprisMediaPlayers>(platform.scheduler);
    platform.artwork = std::make_shared<UnavailableArtworkLoader>();
    platform.beep = std::make_shared<UnavailableSystemBeep>();
    // The colour picker and the region text grabber are Qt windows: the application installs them once Qt runs.
    platform.colorSampler = std::make_shared<UnavailableColorSampler>(platform.scheduler);
    platform.textGrabber = std::make_shared<UnavailableRegionTextGrabber>();
    // Apps, windows, screens, live triggers, the hot key and posted keys need the X server that $DISPLAY names.
    // The desktop and the input each have a connection of their own, so neither's event selection replaces the
    // other's. Click-through panels are Qt windows: the application installs them once Qt runs.
    std::shared_ptr<X11ScreenService> screens;
    if (auto x11 = X11Connection::open()) {
        platform.compositor = std::make_shared<X11CompositorWatch>(x11, platform.scheduler);
        // The emergency release is passed as a plain pointer, which does not keep it alive; the
        // shared pointer in the platform does.
        platform.displayGamma = std::make_shared<X11DisplayGamma>(
            x11, platform.fileSystem, savedRampsFile(platform.dataFolder), platform.emergencyRelease.get());
        // The connection is moved here, so the compositor watch and the gamma service, which also
        // take it, have to be built before this line.
        auto properties = std::make_shared<X11WindowProperties>(std::move(x11));
        auto watch = std::make_shared<X11WindowWatch>(properties, platform.scheduler);
        // Kept in a local of its own type as well, because the input block below calls
        // coordinates() on it.
        screens = std::make_shared<X11ScreenService>(properties, platform.scheduler);
        platform.screens = screens;
        platform.windows = std::make_shared<X11WindowService>(properties, watch);
        auto entries = std::make_shared<DesktopEntries>();
        // Called while the local pointer still holds the entries; the next statement moves them
        // into the workspace.
        entries->keep();
        platform.workspace = std::make_shared<X11Workspace>(properties, watch, platform.scheduler, std::move(entries));
        platform.displayBacklight = std::make_shared<SysfsBacklight>(platform.screens);
    }
    if (auto x11 = X11Connection::open(nullptr, platform.clock)) {
        // One ledger goes to both the event taps and the poster of synthetic input. With two,
        // neither would see what the other had written.
        auto ledger = std::make_shared<X11SyntheticEventLedger>(platform.clock);
        // The last argument lists the touch devices anew whenever it is called, instead of fixing
        // the answer at start. It shares ownership of the device service, so it stays valid after
        // this function has returned.
        platform.eventTaps = std::make_shared<X11EventTapService>(
            x11, platform.scheduler, ledger,
            [touch = platform.touchDevices] { return !touch->createList().devices.empty(); });
        platform.hotkeys = std::make_shared<X11HotkeyService>(x11, platform.scheduler);
        // The monitors as the screen service keeps them: an opening asks for none.
        std::function<X11Coordinates()> coordinates;
        // Left empty when the first connection failed. Calling an empty std::function throws, so
        // its receiver has to test it first. When set, it keeps the screen service alive.
        if (screens) coordinates = [screens] { return screens->coordinates(); };
        auto capture =
            std::make_shared<X11InputCapture>(x11, platform.scheduler, platform.emergencyRelease, std::move(coordinates));
        // The poster is given the capture too, so it is built before the next line moves the local
        // pointer away.
        platform.syntheticInput = std::make_shared<X11SyntheticInputPoster>(x11, ledger, platform.scheduler, capture);
        platform.inputCapture = std::move(capture);
        platform.beep = std::make_shared<X11SystemBeep>(x11);
    }
    platform.idleInhibitor = std::make_shared<LogindIdleInhibitor>(platform.scheduler);
    platform.keyboardBacklight = std::make_shared<UPowerKeyboardBacklight>();
    platform.volumes = std::make_shared<UDisksMountedVolumes>(platform.scheduler);
    platform.nightLight = std::make_shared<GnomeNightLight>();
    // getenv gives null when PATH is unset; the conditional below keeps that null from reaching
    // the locker chain.
    const char* searchPath = std::getenv("PATH");
    platform.screenLocker = ScreenLockerChain::desktop(platform.scheduler, searchPath ? searchPath : "");
    platform.trash = std::make_shared<FreedesktopTrash>();
    platform.ddcServices = std::make_shared<I2cDdcServices>();
    // The portal's appearance settings are read once for both.
    const auto portal = std::make_shared<PortalAppearance>();
    platform.accessibility = std::make_shared<GSettingsAccessibility>(nullptr, portal);
    platform.colorScheme = std::make_shared<GSettingsColorScheme>(nullptr, portal);
    const char* currentDesktop = std::getenv("XDG_CURRENT_DESKTOP");
    platform.desktopIcons = std::make_shared<GSettingsDesktopIcons>(currentDesktop ? currentDesktop : "");
    platform.screenBackdrop = std::make_shared<XShmScreenBackdrop>();
    // The notice panel is a Qt window: the application installs it once Qt runs.
    platform.menus = std::make_shared<AtspiMenuAccessibility>();
    platform.menuQueue = std::make_shared<ThreadSerialQueue>("app.orvane.menus");
    return platform;
}

} // namespace orvane::linux_platform
