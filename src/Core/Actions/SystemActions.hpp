#pragma once

#include "Base/Math/Point.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Core/Actions/ActionPerforming.hpp"
#include "Core/Actions/AppMenus.hpp"
#include "Core/Actions/KeyPosting.hpp"
#include "Core/Actions/SmartGroups.hpp"
#include "Core/Actions/UtilityNotice.hpp"
#include "Core/Audio/Microphone.hpp"
#include "Core/Audio/SystemAudio.hpp"
#include "Core/Media/MediaController.hpp"
#include "Core/Ring/AppRingSettings.hpp"
#include "Platform/ColorSchemeService.hpp"
#include "Platform/ConfirmationAlert.hpp"
#include "Platform/DesktopOpener.hpp"
#include "Platform/HotkeyService.hpp"
#include "Platform/InputCapture.hpp"
#include "Platform/NightLight.hpp"
#include "Platform/ScreenLocker.hpp"
#include "Platform/SyntheticInputPoster.hpp"
#include "Platform/SystemBeep.hpp"
#include "Platform/Trash.hpp"
#include "Platform/Workspace.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

// Runs the Actions of the Ring and tells, when a Ring opens, what each Action slice can do over the app in front.
// Every Action is aimed at the session app, the app that was in front when the Ring opened: keystrokes and menu
// commands reach it only while it is still in front. A failure is reported three ways at once (a log line, a
// two-second notice and the alert sound) before it is returned; a menu command, which the app answers in its own
// time, is pressed on the menu queue and reports its failure when the press ends. Main thread only.
class SystemActions final : public ActionPerforming {
public:
    // Sets one catalog Knob to a value near a point for a scene; false when that did not work.
    using SceneLevels = std::function<bool(const std::string& knobID, double value, Point near)>;
    // Runs one of the utility Actions over the session app; nothing when the identifier is not one of them.
    using UtilityAction =
        std::function<std::optional<ActionOutcome>(const std::string& id, const std::optional<RunningApp>& app)>;

    struct Services {
        std::shared_ptr<Workspace> workspace;
        std::shared_ptr<DesktopOpener> opener;
        // Where the pointer is when a session starts (scenes set Knobs near it).
        std::shared_ptr<InputCapture> pointer;
        std::shared_ptr<KeyPosting> keys;
        std::shared_ptr<const AppMenus> menus;
        // Where menu items are pressed: away from the main thread, which may hold the keyboard and the pointer
        // while the app takes its time to answer.
        std::shared_ptr<SerialQueue> menuQueue;
        std::shared_ptr<UtilityNotice> notice;
        std::shared_ptr<SystemBeep> beep;
        // Work that reports after the Action returned (the trash question, the colour-scheme check). Required.
        std::shared_ptr<Scheduler> scheduler;
        // Media keys and the lock chord, posted to whatever is in front.
        std::shared_ptr<SyntheticInputPoster> input;
        std::shared_ptr<MediaController> media;
        std::shared_ptr<SystemAudio> audio;
        std::shared_ptr<Microphone> microphone;
        std::shared_ptr<ColorSchemeService> colorScheme;
        std::shared_ptr<NightLight> nightLight;
        std::shared_ptr<ScreenLocker> screenLocker;
        // Tells whether the desktop binds the lock chord.
        std::shared_ptr<HotkeyService> hotkeys;
        std::shared_ptr<Trash> trash;
        std::shared_ptr<ConfirmationAlert> alerts;
        // The current App Ring settings: an app the user set to the browser preset counts as a browser.
        std::function<AppRingSettings()> appRingSettings;
        // The settings the Smart Groups follow, read when a Ring opens.
        std::function<SmartGroups::Settings()> smartGroupSettings;
        SmartGroups::Services groups;
        // Makes the Knob setter of one scene run (a fresh Knob controller over the system's targets).
        std::function<SceneLevels()> sceneLevels;
        UtilityAction utilityAction;
        // Whether the desktop icons are hidden now; none when this desktop has no switch for them.
        std::function<std::optional<bool>()> desktopHidden;
        // Hides the desktop icons (never shows them).
        std::function<ActionOutcome()> hideDesktopIcons;
        // Whether the app has a focused window that can be both moved and resized.
        std::function<bool(std::int32_t pid)> focusedWindow;
        // Moves the app's focused window ("left", "right", "maximize", "center"); true when it ended up there.
        std::function<bool(const std::string& mode, std::int32_t pid)> snap;
    };

    explicit SystemActions(Services services);

    Ring live(const Ring& ring) override;
    Ring liveOver(const Ring& ring, const std::optional<RunningApp>& front) override;
    Ring refreshActions(const Ring& ring) override;
    ActionOutcome perform(const RingAction& action) override;
    void endSession() override;

    // Starts looking from the app in front and the pointer, like `live`, and answers why the Action could not run
    // now; nothing when it could.
    std::optional<std::string> unavailableReason(const RingAction& action);

    const std::optional<RunningApp>& sessionApp() const { return app_; }
    Point origin() const { return origin_; }
    const SmartGroups& groups() const { return groups_; }

private:
    // What the live pass shows of one Action.
    struct Status {
        std::optional<std::string> title;
        std::optional<std::string> unavailable;
        std::optional<std::string> detail;
    };

    void beginLooking();
    void beginLooking(std::optional<RunningApp> front);
    bool isSessionAppActive() const;
    Ring resolveActions(const Ring& ring, bool resolveSmart);
    RingSlice resolve(const RingSlice& slice, bool resolveSmart);
    Status status(const RingAction& action);
    Status systemStatus(const std::string& id);
    bool hasFocusedWindow();
    bool isBrowser() const;
    bool isFileManager() const;
    bool followsSessionApp() const;
    std::optional<std::string> outputDevice() const;

    ActionOutcome dispatch(const RingAction& action);
    ActionOutcome performSystem(const std::string& id);
    ActionOutcome builtIn(const std::string& id);
    ActionOutcome openApp(const std::string& bundleID);
    // Opens the installed app `choose` picks, `missing` when it picks none. Right after start the installed apps may
    // still be being read: the app is then picked and opened once they are, and a failure then is logged with `what`
    // and beeps.
    ActionOutcome openInstalled(std::function<std::optional<std::string>(const Workspace&)> choose, std::string what,
                                std::string missing);
    ActionOutcome openFolder(const std::string& path);
    ActionOutcome openLink(const std::string& link);
    // What `open` (a request to a default app) came to: done or failed when the desktop answered before it returned,
    // else sent, and a later refusal is reported then with `failure`, as any failure is.
    ActionOutcome openedByDefaultApp(const char* failure, const std::function<bool(DesktopOpener::Answer)>& open);
    ActionOutcome pressMenu(const RingAction::Menu& menu);
    ActionOutcome runScene(const std::vector<SceneStep>& steps);
    ActionOutcome postToSessionApp(const KeyChord& chord);
    ActionOutcome toggleColorScheme();
    ActionOutcome toggleNightLight();
    ActionOutcome toggleOutputMute();
    ActionOutcome lockScreen();
    ActionOutcome hideOthers();
    ActionOutcome screenshot();
    // The first screenshot tool installed; none without one.
    static std::optional<std::string> screenshotTool(const Workspace& workspace);
    ActionOutcome transport(MediaCommand command, MediaKey key);
    // Asks before emptying the trash; runs after the Action returned, so it holds only what it needs.
    static void confirmEmptyTrash(const std::shared_ptr<ConfirmationAlert>& alerts, const std::shared_ptr<Trash>& trash,
                                  const std::shared_ptr<SystemBeep>& beep);
    ActionOutcome report(ActionOutcome outcome);

    Services services_;
    SmartGroups groups_;
    std::optional<RunningApp> app_;
    Point origin_{0, 0};
    // Whether the session app has a window to move, asked once per pass.
    std::optional<bool> focusedWindow_;
};

} // namespace orvane
