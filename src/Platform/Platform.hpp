#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Base/Support/Uuid.hpp"
#include "Platform/AccessibilitySettings.hpp"
#include "Platform/AppIconLoader.hpp"
#include "Platform/AppPreferences.hpp"
#include "Platform/ArtworkLoader.hpp"
#include "Platform/AudioOutput.hpp"
#include "Platform/AudioSystem.hpp"
#include "Platform/Clipboard.hpp"
#include "Platform/ColorSampler.hpp"
#include "Platform/ColorSchemeService.hpp"
#include "Platform/CompositorWatch.hpp"
#include "Platform/ConfirmationAlert.hpp"
#include "Platform/DdcServices.hpp"
#include "Platform/DesktopIcons.hpp"
#include "Platform/DesktopOpener.hpp"
#include "Platform/DisplayBacklight.hpp"
#include "Platform/DisplayGamma.hpp"
#include "Platform/EmergencyRelease.hpp"
#include "Platform/EventTap.hpp"
#include "Platform/FilePanels.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Haptics.hpp"
#include "Platform/HotkeyService.hpp"
#include "Platform/IdleInhibitor.hpp"
#include "Platform/InputCapture.hpp"
#include "Platform/KeyboardBacklight.hpp"
#include "Platform/KeyboardLayout.hpp"
#include "Platform/MediaPlayers.hpp"
#include "Platform/MenuAccessibility.hpp"
#include "Platform/MountedVolumes.hpp"
#include "Platform/NightLight.hpp"
#include "Platform/NoticePanel.hpp"
#include "Platform/OverlayPanels.hpp"
#include "Platform/PowerEvents.hpp"
#include "Platform/Preferences.hpp"
#include "Platform/ProcessTable.hpp"
#include "Platform/RegionTextGrabber.hpp"
#include "Platform/ScreenBackdrop.hpp"
#include "Platform/ScreenLocker.hpp"
#include "Platform/ScreenService.hpp"
#include "Platform/SyntheticInputPoster.hpp"
#include "Platform/SystemBeep.hpp"
#include "Platform/SystemDescription.hpp"
#include "Platform/TouchDevices.hpp"
#include "Platform/Trash.hpp"
#include "Platform/WindowService.hpp"
#include "Platform/Workspace.hpp"

#include <filesystem>
#include <memory>

namespace orvane {

// The operating-system services the program uses, chosen once at start-up (real Linux back-ends or the simulated
// OS) and handed to whatever needs them. Each family of services adds its member here.
struct Platform {
    std::shared_ptr<Clock> clock;
    // The main thread's task queue (the Qt event loop in the app, a manual one in tests).
    std::shared_ptr<Scheduler> scheduler;
    // What the back-ends hold, given back when the program is ended by force.
    std::shared_ptr<EmergencyRelease> emergencyRelease;
    std::shared_ptr<WallClock> wallClock;
    std::shared_ptr<UuidSource> uuids;
    std::shared_ptr<FileSystem> fileSystem;
    std::shared_ptr<Preferences> preferences;
    std::shared_ptr<KeyboardLayout> keyboardLayout;
    // Other programs' and the system's preferences, read only.
    std::shared_ptr<AppPreferences> appPreferences;
    std::shared_ptr<EventTapService> eventTaps;
    std::shared_ptr<HotkeyService> hotkeys;
    std::shared_ptr<SyntheticInputPoster> syntheticInput;
    std::shared_ptr<InputCapture> inputCapture;
    // Trackpads that report raw contacts.
    std::shared_ptr<TouchDevices> touchDevices;
    std::shared_ptr<PowerEvents> powerEvents;
    std::shared_ptr<Haptics> haptics;
    std::shared_ptr<AudioOutput> audioOutput;
    // Apps, their windows, the displays, default apps for links and folders, click-through panels.
    std::shared_ptr<Workspace> workspace;
    std::shared_ptr<WindowService> windows;
    std::shared_ptr<ScreenService> screens;
    std::shared_ptr<DesktopOpener> opener;
    std::shared_ptr<OverlayPanels> panels;
    // Whether windows can be see-through, and the displays' colour ramps for dimming without it.
    std::shared_ptr<CompositorWatch> compositor;
    std::shared_ptr<DisplayGamma> displayGamma;
    std::shared_ptr<IdleInhibitor> idleInhibitor;
    std::shared_ptr<KeyboardBacklight> keyboardBacklight;
    std::shared_ptr<NightLight> nightLight;
    // Sound devices, their levels and the streams playing to them.
    std::shared_ptr<AudioSystem> audioSystem;
    std::shared_ptr<ProcessTable> processes;
    // Media players and their covers.
    std::shared_ptr<MediaPlayers> mediaPlayers;
    std::shared_ptr<ArtworkLoader> artwork;
    // App icons as the Ring draws them (null until Qt runs).
    std::shared_ptr<AppIconLoader> appIcons;
    // DDC/CI channels of external displays; used on the DDC queue only.
    std::shared_ptr<DdcServices> ddcServices;
    std::shared_ptr<DisplayBacklight> displayBacklight;
    std::shared_ptr<AccessibilitySettings> accessibility;
    std::shared_ptr<ColorSchemeService> colorScheme;
    std::shared_ptr<DesktopIcons> desktopIcons;
    // What lies behind the Ring, frosted for its glass.
    std::shared_ptr<ScreenBackdrop> screenBackdrop;
    // The alert sound, the notice panel (null until a display runs it), and other apps' menu bars.
    std::shared_ptr<SystemBeep> beep;
    std::shared_ptr<NoticePanel> notice;
    std::shared_ptr<MenuAccessibility> menus;
    // Where other apps' menus are read and pressed, one walk at a time, never on the main thread. Each walk ends
    // by its deadline, so the queue is wound down with the platform.
    std::shared_ptr<SerialQueue> menuQueue;
    // The colour picker and the region text grabber (null until a display runs them).
    std::shared_ptr<ColorSampler> colorSampler;
    std::shared_ptr<RegionTextGrabber> textGrabber;
    // Questions before what cannot be undone (null until a display runs them).
    std::shared_ptr<ConfirmationAlert> alerts;
    std::shared_ptr<FilePanels> filePanels;
    // The clipboard (null until a display runs it) and the mounted filesystems with their ejection.
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<MountedVolumes> volumes;
    // Locking the session and emptying the user's trash.
    std::shared_ptr<ScreenLocker> screenLocker;
    std::shared_ptr<Trash> trash;
    // Where the user's data files live.
    std::filesystem::path dataFolder;
    // Where the program notes what it must put back should it be killed: the data folder, as what it changes (the
    // levels a sound server keeps for the next streams) outlives a logout or a restart of the computer; empty keeps
    // no such notes.
    std::filesystem::path notesFolder;
    // The system, architecture and user, as the diagnostic report names and masks them.
    SystemDescription system;
};

} // namespace orvane
