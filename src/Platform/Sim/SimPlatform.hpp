/*
 * Gathers the in-memory services of a simulated desktop into one struct whose default construction
 * gives a complete, connected set. Each service is held twice: under its concrete type, for a test
 * to script it and read back what happened, and inside `platform`, for the program. Both lead to
 * the same object, so what a test sets on one side shows on the other. Several services share one
 * clock, scheduler or window list, which makes the order of the members part of the design.
 */
#pragma once

#include "Platform/Platform.hpp"
#include "Platform/Sim/SimAccessibilitySettings.hpp"
#include "Platform/Sim/SimAppIconLoader.hpp"
#include "Platform/Sim/SimAppPreferences.hpp"
#include "Platform/Sim/SimArtworkLoader.hpp"
#include "Platform/Sim/SimAudioOutput.hpp"
#include "Platform/Sim/SimAudioSystem.hpp"
#include "Platform/Sim/SimClipboard.hpp"
#include "Platform/Sim/SimColorSampler.hpp"
#include "Platform/Sim/SimColorSchemeService.hpp"
#include "Platform/Sim/SimDesktopIcons.hpp"
#include "Platform/Sim/SimCompositorWatch.hpp"
#include "Platform/Sim/SimDisplayGamma.hpp"
#include "Platform/Sim/SimConfirmationAlert.hpp"
#include "Platform/Sim/SimFilePanels.hpp"
#include "Platform/Sim/SimDdcServices.hpp"
#include "Platform/Sim/SimDesktopOpener.hpp"
#include "Platform/Sim/SimDisplayBacklight.hpp"
#include "Platform/Sim/SimEventTapService.hpp"
#include "Platform/Sim/SimFileSystem.hpp"
#include "Platform/Sim/SimHaptics.hpp"
#include "Platform/Sim/SimHotkeyService.hpp"
#include "Platform/Sim/SimIdleInhibitor.hpp"
#include "Platform/Sim/SimInputCapture.hpp"
#include "Platform/Sim/SimKeyboardBacklight.hpp"
#include "Platform/Sim/SimKeyboardLayout.hpp"
#include "Platform/Sim/SimMediaPlayers.hpp"
#include "Platform/Sim/SimNightLight.hpp"
#include "Platform/Sim/SimOverlayPanels.hpp"
#include "Platform/Sim/SimPowerEvents.hpp"
#include "Platform/Sim/SimRegionTextGrabber.hpp"
#include "Platform/Sim/SimPreferences.hpp"
#include "Platform/Sim/SimProcessTable.hpp"
#include "Platform/Sim/SimScreenBackdrop.hpp"
#include "Platform/Sim/SimScreenService.hpp"
#include "Platform/Sim/SimSyntheticInputPoster.hpp"
#include "Platform/Sim/SimTouchDevices.hpp"
#include "Platform/Sim/SimWindowService.hpp"
#include "Platform/Sim/SimWorkspace.hpp"
#include "Platform/Sim/SimMenuAccessibility.hpp"
#include "Platform/Sim/SimMountedVolumes.hpp"
#include "Platform/Sim/SimNoticePanel.hpp"
#include "Platform/Sim/SimSystemBeep.hpp"
#include "Platform/Sim/SimScreenLocker.hpp"
#include "Platform/Sim/SimTrash.hpp"

#include <memory>

namespace orvane::sim {

// The simulated OS: every service in memory, time moved by hand. The typed members let a test script each service;
// `platform` is the same services as the program sees them.
struct SimPlatform {
    // Takes no arguments: a test gets the default desktop and then adjusts the services through
    // the typed members.
    SimPlatform();

    // Declared first because the scheduler, event taps, input capture and haptics are built from
    // it. Members are destroyed in reverse order, so this pointer is also released after theirs.
    std::shared_ptr<ManualClock> clock;
    // Must stay below clock and above audioOutput, workspace, mediaPlayers, artwork and appIcons,
    // which receive this pointer when they are built. Sharing one scheduler puts their delayed
    // work on a single timeline.
    std::shared_ptr<ManualScheduler> scheduler;
    std::shared_ptr<ManualWallClock> wallClock;
    std::shared_ptr<SequentialUuidSource> uuids;
    std::shared_ptr<SimFileSystem> fileSystem;
    std::shared_ptr<SimPreferences> preferences;
    std::shared_ptr<SimKeyboardLayout> keyboardLayout;
    std::shared_ptr<SimAppPreferences> appPreferences;
    std::shared_ptr<SimEventTapService> eventTaps;
    std::shared_ptr<SimHotkeyService> hotkeys;
    std::shared_ptr<SimSyntheticInputPoster> syntheticInput;
    std::shared_ptr<SimInputCapture> inputCapture;
    std::shared_ptr<SimTouchDevices> touchDevices;
    std::shared_ptr<SimPowerEvents> powerEvents;
    std::shared_ptr<SimHaptics> haptics;
    std::shared_ptr<SimAudioOutput> audioOutput;
    // Must stay above panels, whose construction asks it for the program's own pid.
    std::shared_ptr<SimWorkspace> workspace;
    // The same window list is given to panels, so overlay panels appear here beside the windows a
    // test opens.
    std::shared_ptr<SimWindowService> windows;
    std::shared_ptr<SimScreenService> screens;
    std::shared_ptr<SimDesktopOpener> opener;
    std::shared_ptr<SimOverlayPanels> panels;
    // Members with an initializer here are left out of the constructor's list, which would
    // otherwise override it. They are still built in their place in this order, before the
    // constructor's body runs.
    std::shared_ptr<SimIdleInhibitor> idleInhibitor = std::make_shared<SimIdleInhibitor>();
    std::shared_ptr<SimKeyboardBacklight> keyboardBacklight = std::make_shared<SimKeyboardBacklight>();
    std::shared_ptr<SimNightLight> nightLight = std::make_shared<SimNightLight>();
    std::shared_ptr<SimAudioSystem> audioSystem;
    std::shared_ptr<SimProcessTable> processes;
    // This initializer reads scheduler, as do the next two, so all three must stay below its
    // declaration; above it they would copy a pointer that is not yet built.
    std::shared_ptr<SimMediaPlayers> mediaPlayers = std::make_shared<SimMediaPlayers>(scheduler);
    std::shared_ptr<SimArtworkLoader> artwork = std::make_shared<SimArtworkLoader>(scheduler);
    std::shared_ptr<SimAppIconLoader> appIcons = std::make_shared<SimAppIconLoader>(scheduler);
    std::shared_ptr<SimDdcServices> ddcServices;
    std::shared_ptr<SimDisplayBacklight> displayBacklight;
    std::shared_ptr<SimAccessibilitySettings> accessibility;
    std::shared_ptr<SimColorSchemeService> colorScheme;
    std::shared_ptr<SimDesktopIcons> desktopIcons = std::make_shared<SimDesktopIcons>();
    std::shared_ptr<SimCompositorWatch> compositor;
    std::shared_ptr<SimDisplayGamma> displayGamma;
    std::shared_ptr<SimScreenBackdrop> screenBackdrop;
    std::shared_ptr<SimSystemBeep> beep = std::make_shared<SimSystemBeep>();
    std::shared_ptr<SimNoticePanel> notice = std::make_shared<SimNoticePanel>();
    std::shared_ptr<SimMenuAccessibility> menus = std::make_shared<SimMenuAccessibility>();
    // Runs each walk at once unless a test makes it wait.
    std::shared_ptr<InlineSerialQueue> menuQueue = std::make_shared<InlineSerialQueue>("app.orvane.menus");
    std::shared_ptr<SimColorSampler> colorSampler = std::make_shared<SimColorSampler>();
    std::shared_ptr<SimRegionTextGrabber> textGrabber = std::make_shared<SimRegionTextGrabber>();
    std::shared_ptr<SimConfirmationAlert> alerts = std::make_shared<SimConfirmationAlert>();
    std::shared_ptr<SimFilePanels> filePanels = std::make_shared<SimFilePanels>();
    std::shared_ptr<SimClipboard> clipboard = std::make_shared<SimClipboard>();
    std::shared_ptr<SimMountedVolumes> volumes = std::make_shared<SimMountedVolumes>();
    std::shared_ptr<SimScreenLocker> screenLocker = std::make_shared<SimScreenLocker>();
    std::shared_ptr<SimTrash> trash = std::make_shared<SimTrash>();
    // Filled in the constructor's body by copying the pointers above. Pointing a typed member at a
    // new object later does not change the copy here, so a test that swaps a service must assign
    // both.
    Platform platform;
};

} // namespace orvane::sim
