/*
 * Builds the simulated services and hands each one to the `platform` struct that the program
 * reads. The initializer list creates the services that are built on others, along with many
 * independent ones; the remaining members are created by their initializers in the header. The
 * body then copies the pointers across, so a test and the program work on the same objects.
 */
#include "Platform/Sim/SimPlatform.hpp"

namespace orvane::sim {

// Members are built in the order the header declares them, whatever the order of this list. That
// order matters where one argument uses another member: the scheduler dereferences clock,
// audioOutput and workspace take the scheduler, and panels takes windows and calls
// workspace->ownPID(). Moving a declaration above the one it depends on would read a pointer that
// is not yet built.
SimPlatform::SimPlatform()
    : clock(std::make_shared<ManualClock>()),
      scheduler(std::make_shared<ManualScheduler>(*clock)),
      wallClock(std::make_shared<ManualWallClock>()),
      uuids(std::make_shared<SequentialUuidSource>()),
      fileSystem(std::make_shared<SimFileSystem>()),
      preferences(std::make_shared<SimPreferences>()),
      keyboardLayout(std::make_shared<SimKeyboardLayout>()),
      appPreferences(std::make_shared<SimAppPreferences>()),
      eventTaps(std::make_shared<SimEventTapService>(clock)),
      hotkeys(std::make_shared<SimHotkeyService>()),
      syntheticInput(std::make_shared<SimSyntheticInputPoster>()),
      inputCapture(std::make_shared<SimInputCapture>(clock)),
      touchDevices(std::make_shared<SimTouchDevices>()),
      powerEvents(std::make_shared<SimPowerEvents>()),
      haptics(std::make_shared<SimHaptics>(clock)),
      audioOutput(std::make_shared<SimAudioOutput>(scheduler)),
      workspace(std::make_shared<SimWorkspace>(scheduler)),
      windows(std::make_shared<SimWindowService>()),
      screens(std::make_shared<SimScreenService>()),
      opener(std::make_shared<SimDesktopOpener>()),
      panels(std::make_shared<SimOverlayPanels>(windows, workspace->ownPID())),
      audioSystem(std::make_shared<SimAudioSystem>()),
      processes(std::make_shared<SimProcessTable>()),
      ddcServices(std::make_shared<SimDdcServices>()),
      displayBacklight(std::make_shared<SimDisplayBacklight>()),
      accessibility(std::make_shared<SimAccessibilitySettings>()),
      colorScheme(std::make_shared<SimColorSchemeService>()),
      compositor(std::make_shared<SimCompositorWatch>()),
      displayGamma(std::make_shared<SimDisplayGamma>()),
      screenBackdrop(std::make_shared<SimScreenBackdrop>()) {
    // By now every typed member exists, including those with initializers in the header. A new
    // service needs its own line here, or the program does not get it through `platform` even
    // though a test can reach the typed member.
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
    platform.syntheticInput = syntheticInput;
    platform.inputCapture = inputCapture;
    platform.touchDevices = touchDevices;
    platform.powerEvents = powerEvents;
    platform.haptics = haptics;
    platform.audioOutput = audioOutput;
    platform.workspace = workspace;
    platform.windows = windows;
    platform.screens = screens;
    platform.opener = opener;
    platform.panels = panels;
    platform.idleInhibitor = idleInhibitor;
    platform.keyboardBacklight = keyboardBacklight;
    platform.nightLight = nightLight;
    platform.audioSystem = audioSystem;
    platform.processes = processes;
    platform.mediaPlayers = mediaPlayers;
    platform.artwork = artwork;
    platform.appIcons = appIcons;
    platform.ddcServices = ddcServices;
    platform.displayBacklight = displayBacklight;
    platform.accessibility = accessibility;
    platform.colorScheme = colorScheme;
    platform.desktopIcons = desktopIcons;
    platform.compositor = compositor;
    platform.displayGamma = displayGamma;
    platform.screenBackdrop = screenBackdrop;
    platform.beep = beep;
    platform.notice = notice;
    platform.menus = menus;
    platform.menuQueue = menuQueue;
    platform.colorSampler = colorSampler;
    platform.textGrabber = textGrabber;
    platform.alerts = alerts;
    platform.filePanels = filePanels;
    platform.clipboard = clipboard;
    platform.volumes = volumes;
    platform.screenLocker = screenLocker;
    platform.trash = trash;
    // Lies under the home folder given in the next statement, so change the two together.
    platform.dataFolder = "/home/user/.config/Orvane";
    // Fixed values instead of the host's own, so output that includes them is the same on every
    // machine that runs the tests.
    platform.system = {"Debian GNU/Linux 12 (bookworm), kernel 6.1.0-sim", "x86_64", "/home/user", "user"};
}

} // namespace orvane::sim
