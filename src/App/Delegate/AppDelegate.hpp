#pragma once

#include "App/Shell/AboutPanel.hpp"
#include "App/Shell/AppWindows.hpp"
#include "App/Shell/TrayIcon.hpp"
#include "Core/App/ActionBackEnd.hpp"
#include "Core/App/AppState.hpp"
#include "Core/Feel/RingCuePlayer.hpp"
#include "Core/Feel/TimerChimePlayer.hpp"
#include "Core/Knob/System/SystemKnobs.hpp"
#include "Core/Ring/Ring.hpp"
#include "Core/Shell/LaunchArguments.hpp"
#include "Platform/Platform.hpp"
#include "UI/Brand/BrandArtwork.hpp"
#include "UI/LiveRing/QtRingPanel.hpp"
#include "UI/Popover/MenuBarPopover.hpp"
#include "UI/Popover/MenuBarPopoverView.hpp"
#include "UI/Ring/Practice/RingStage.hpp"
#include "UI/Settings/Kit/DraftField.hpp"
#include "UI/Settings/Kit/KitEnvironment.hpp"
#include "UI/Settings/Model/SettingsNavigation.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The running program put together over one platform: the built-in Knobs, the Action back-end, the application
// state with the live Ring behind its triggers, the tray item and the program's windows. Starts what the command
// line asks, imports Ring packs opened with the program, and takes everything down in order at quit. Main thread.
class AppDelegate {
public:
    struct Options {
        // The process arguments after the program name, as the state reads them.
        std::vector<std::string> arguments;
        // The same, read as the shell reads them.
        LaunchArguments launch;
        // False: no tray item, no windows and no dialogs (a run without a desktop).
        bool showsDesktop = true;
        // False leaves the global triggers unarmed for good (no live Ring).
        bool armsTriggers = true;
        // The commit the program was built from, shown in the About panel; empty leaves it out.
        std::string buildID;
        // Keeps the data in a throw-away folder inside this one (tests).
        std::optional<std::filesystem::path> throwAwayStoreIn;
        // How long a closed window keeps what it holds for the display (the settings window: itself).
        int closedWindowReleaseMilliseconds = ClosedWindowRelease::kDelayMilliseconds;
        // Follows whether the tray item can be made without the main thread waiting (the toolkit's tray asks the
        // session bus and the desktop's tray host there): `changed` runs on the main thread with why it cannot, and
        // with nothing once it can, which after a silence is for a bus the item has not met. What it returns is kept
        // while the program runs. Unset: the item is made at once.
        std::function<std::shared_ptr<void>(std::function<void(const std::string& silence)>)> watchTrayHost;
    };

    AppDelegate(Platform platform, Options options);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // After the event loop is ready: the tray item, then the window the command line asks for, then the files
    // given with it.
    void finishLaunching();
    // The program came to the front: the permission flags may have changed.
    void becameActive();
    // The tray item was clicked: opens the popover under it, or closes the open one.
    void togglePopover();
    // Shuts down in order, then ends the event loop.
    void quit();
    // What a start asks, at launch or handed over by a later start: the window it names (a settings pane first
    // selected), then its files.
    void follow(const LaunchArguments& launch);
    // Files opened with the program, at start or handed over by a later start: only a first Ring pack counts.
    void openFiles(const std::vector<std::string>& files);
    // Quit: stops every tool, restores every target and writes every pending file, once.
    void shutDown();

    void openSettings();
    void openWelcome(std::optional<WelcomeStep> step = std::nullopt);
    void openPractice(std::optional<Ring> ring = std::nullopt);
    void openFeelLab();
    // The About panel in front (one at a time).
    void showAbout();

    AppState& state() { return *state_; }
    SystemKnobs& knobs() { return *knobs_; }
    ActionBackEnd& actions() { return *actions_; }
    TrayIcon* tray() { return tray_.get(); }
    // The tray's popover, made on first use; none without a tray.
    MenuBarPopover* popover();
    // The About panel once it was asked for.
    AboutPanel* aboutPanel() { return about_.get(); }
    AppWindows& windows() { return windows_; }
    // The settings window's selection, kept for the life of the program so the window reopens where it was.
    SettingsNavigation& navigation() { return navigation_; }
    bool hasShutDown() const { return hasShutDown_; }

private:
    AppState::Seams seams();
    // What the program's windows tick and sound through: the live Ring's haptic driver and sound engine.
    KitDetent windowDetent();
    // What every window's kit controls move by: the window detent and the desktop's Reduce Motion.
    KitEnvironment windowKit();
    std::shared_ptr<RingCuePlayer> sharedAudio();
    void updateTrayText();
    // Makes the tray item and shows it, unless the program is on its way out.
    void showTray();
    // The bus and the tray host answer (`silence` empty), or not: the item is made, made anew for a bus found again,
    // or waits, saying why.
    void followTrayHost(const std::string& silence);
    // The windows' look (the user's scheme over the desktop's) and the tray icon's ink.
    void followDesktopScheme();
    void buildPopover();
    // An action of the popover: the popover closes before it runs.
    std::function<void()> fromPopover(std::function<void()> action);
    void importPack(const std::string& path);
    void showError(const std::string& message);

    Platform platform_;
    Options options_;
    // Outlives the timer that rings it; none without a sound output.
    std::unique_ptr<TimerChimePlayer> chime_ =
        platform_.audioOutput ? std::make_unique<TimerChimePlayer>(platform_.audioOutput, platform_.scheduler) : nullptr;
    std::unique_ptr<SystemKnobs> knobs_;
    std::unique_ptr<ActionBackEnd> actions_;
    std::unique_ptr<AppState> state_;
    std::unique_ptr<TrayIcon> tray_;
    // What tells whether the tray item can be made, and whether a silence came since it was.
    std::shared_ptr<void> trayHost_;
    bool trayHostSilent_ = false;
    // Observes the state and the tools, so it goes before them.
    std::unique_ptr<MenuBarPopover> popover_;
    SettingsNavigation navigation_;
    // A settings window still showing typing a field refused is kept, so the typing is there when it reopens; the
    // pictures kept for the windows' Ring stages and the parsed artwork go with a window, and the live Ring's window
    // draws a Ring ahead again once the fonts went.
    AppWindows windows_{platform_.preferences, options_.closedWindowReleaseMilliseconds,
                        {&DraftField::anyRefusedIn,
                         [] {
                             RingStage::forgetKeptPictures();
                             BrandArtwork::forget();
                         },
                         &QtRingPanel::prewarmAgain}};
    std::unique_ptr<AboutPanel> about_;
    bool hasShutDown_ = false;
    std::optional<AppearanceScheme> windowScheme_;
    Connection desktopSchemeChanges_;
};

} // namespace orvane
