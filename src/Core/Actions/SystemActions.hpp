#pragma once

#include "Core/Actions/ActionPerforming.hpp"
#include "Core/Actions/AppMenus.hpp"
#include "Core/Actions/KeyPosting.hpp"
#include "Core/Actions/UtilityNotice.hpp"
#include "Core/Math/Point.hpp"
#include "Platform/DesktopOpener.hpp"
#include "Platform/InputCapture.hpp"
#include "Platform/SystemBeep.hpp"
#include "Platform/Workspace.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

// Runs the Actions of the Ring. Every Action is aimed at the session app, the app that was in front when the Ring
// opened: keystrokes and menu commands reach it only while it is still in front. A failure is reported three ways
// at once (a log line, a two-second notice and the alert sound) before it is returned. Main thread only.
class SystemActions final : public ActionPerforming {
public:
    // Sets one catalog Knob to a value near a point for a scene; false when that did not work.
    using SceneLevels = std::function<bool(const std::string& knobID, double value, Point near)>;
    // Runs one built-in system Action over the session app; nothing when the identifier is not handled.
    using SystemAction =
        std::function<std::optional<ActionOutcome>(const std::string& id, const std::optional<RunningApp>& app)>;

    struct Services {
        std::shared_ptr<Workspace> workspace;
        std::shared_ptr<DesktopOpener> opener;
        // Where the pointer is when a session starts (scenes set Knobs near it).
        std::shared_ptr<InputCapture> pointer;
        std::shared_ptr<KeyPosting> keys;
        std::shared_ptr<AppMenus> menus;
        std::shared_ptr<UtilityNotice> notice;
        std::shared_ptr<SystemBeep> beep;
        // Makes the Knob setter of one scene run (a fresh Knob controller over the system's targets).
        std::function<SceneLevels()> sceneLevels;
        SystemAction systemAction;
        // Hides the desktop icons (never shows them); true when the setting reads back as hidden.
        std::function<bool()> hideDesktopIcons;
    };

    explicit SystemActions(Services services) : services_(std::move(services)) {}

    Ring live(const Ring& ring) override;
    ActionOutcome perform(const RingAction& action) override;
    void endSession() override;

    // Starts looking from the app in front and the pointer, like `live`, and answers why the Action could not run
    // now; nothing when it could.
    std::optional<std::string> unavailableReason(const RingAction& action);

    const std::optional<RunningApp>& sessionApp() const { return app_; }
    Point origin() const { return origin_; }

private:
    void beginLooking();
    bool isSessionAppActive() const;
    std::optional<std::string> statusReason(const RingAction& action) const;

    ActionOutcome dispatch(const RingAction& action);
    ActionOutcome performSystem(const std::string& id);
    ActionOutcome openApp(const std::string& bundleID);
    ActionOutcome openFolder(const std::string& path);
    ActionOutcome openLink(const std::string& link);
    ActionOutcome pressMenu(const RingAction::Menu& menu);
    ActionOutcome runScene(const std::vector<SceneStep>& steps);
    ActionOutcome report(ActionOutcome outcome);

    Services services_;
    std::optional<RunningApp> app_;
    Point origin_{0, 0};
};

} // namespace orvane
