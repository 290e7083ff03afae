#include "Core/Actions/SystemActions.hpp"

#include "Base/Support/Log.hpp"
#include "Base/Support/Overloaded.hpp"
#include "Core/Actions/ActionFailure.hpp"
#include "Core/Actions/SystemActionTexts.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Ring/UrlReference.hpp"

namespace orvane {

SystemActions::SystemActions(Services services) : services_(std::move(services)), groups_(services_.groups) {}

bool SystemActions::isSessionAppActive() const {
    if (!app_ || !services_.workspace) return false;
    const auto front = services_.workspace->frontmostApp();
    return front && front->pid == app_->pid;
}

ActionOutcome SystemActions::perform(const RingAction& action) {
    // An Action that fails its safety check is refused silently: it was never offered as runnable.
    if (!action.isValid()) return ActionOutcome::failed("Invalid action");
    return report(dispatch(action));
}

ActionOutcome SystemActions::report(ActionOutcome outcome) {
    if (outcome.isFailed()) reportActionFailure(services_.notice, services_.beep, outcome.message());
    return outcome;
}

ActionOutcome SystemActions::dispatch(const RingAction& action) {
    return std::visit(
        Overloaded{
            [&](const RingAction::System& a) { return performSystem(a.id); },
            [&](const RingAction::Keystroke& a) { return postToSessionApp(a.chord); },
            [&](const RingAction::App& a) { return openApp(a.bundleID); },
            [](const RingAction::Shortcut&) { return ActionOutcome::failed(texts::noShortcuts); },
            [&](const RingAction::Folder& a) { return openFolder(a.path); },
            [&](const RingAction::Link& a) { return openLink(a.url); },
            [&](const RingAction::Scene& a) { return runScene(a.steps); },
            [&](const RingAction::Menu& a) { return pressMenu(a); },
        },
        action.value());
}

ActionOutcome SystemActions::openApp(const std::string& bundleID) {
    return openInstalled([bundleID](const Workspace&) { return std::optional(bundleID); }, bundleID,
                         "App not installed");
}

ActionOutcome SystemActions::openFolder(const std::string& path) {
    static constexpr const char* failure = "Couldn't open the folder";
    // Only a directory is handed to the file manager: a path from a pack that names a script or a launcher would
    // otherwise be run by its default app.
    const auto& opener = services_.opener;
    if (!opener || !opener->isFolder(path)) return ActionOutcome::failed(failure);
    return openedByDefaultApp(failure, [&](DesktopOpener::Answer answer) { return opener->openFolder(path, answer); });
}

ActionOutcome SystemActions::openLink(const std::string& link) {
    static constexpr const char* failure = "Couldn't open the link";
    const auto& opener = services_.opener;
    if (!UrlReference::parse(link) || !opener) return ActionOutcome::failed(failure);
    return openedByDefaultApp(failure, [&](DesktopOpener::Answer answer) { return opener->openLink(link, answer); });
}

ActionOutcome SystemActions::openedByDefaultApp(const char* failure,
                                                const std::function<bool(DesktopOpener::Answer)>& open) {
    // A desktop that starts the app off the main thread answers later: the open is then only sent, and the notice
    // and the beep that a refusal gets come when it is known. The answer waits on the main thread's loop, which
    // the notice holds: it holds the notice weakly.
    struct Asked {
        std::optional<std::string> answer;
        bool returned = false;
    };
    const auto asked = std::make_shared<Asked>();
    const bool started = open([asked, failure, notice = std::weak_ptr(services_.notice),
                               beep = std::weak_ptr(services_.beep)](const std::string& error) {
        if (!asked->returned) {
            asked->answer = error;
        } else if (!error.empty()) {
            reportActionFailure(notice.lock(), beep.lock(), failure);
        }
    });
    asked->returned = true;
    if (!started || (asked->answer && !asked->answer->empty())) return ActionOutcome::failed(failure);
    return asked->answer ? ActionOutcome::done() : ActionOutcome::sent();
}

ActionOutcome SystemActions::pressMenu(const RingAction::Menu& menu) {
    static constexpr const char* gone = "Menu command no longer available";
    if (!isSessionAppActive() || app_->bundleID != menu.bundleID || !services_.menus || !services_.menuQueue) {
        return ActionOutcome::failed(gone);
    }
    // The press walks the app's menus over the accessibility bus, which takes as long as the app makes it (up to
    // the walk's deadline): it runs on the menu queue, and a press that did not go through is told on the main
    // thread when that is known, the way every failure is told. Its time counts from now: a press that waits behind
    // others an app is slow to answer presses nothing once its time is gone, and says so then, rather than press
    // the app long after the user did. The queue holds nothing of the main thread's but the scheduler.
    services_.menuQueue->async([menus = services_.menus, path = menu.path, pid = app_->pid,
                                deadline = services_.menus->pressDeadline(), scheduler = services_.scheduler,
                                notice = std::weak_ptr(services_.notice), beep = std::weak_ptr(services_.beep)] {
        if (menus->press(path, pid, deadline)) return;
        scheduler->post([notice, beep] { reportActionFailure(notice.lock(), beep.lock(), gone); });
    });
    return ActionOutcome::sent();
}

ActionOutcome SystemActions::runScene(const std::vector<SceneStep>& steps) {
    // A fresh Knob controller for this run only.
    const SceneLevels levels = services_.sceneLevels ? services_.sceneLevels() : SceneLevels{};
    int number = 0;
    for (const auto& step : steps) {
        ++number;
        if (!isSessionAppActive()) return ActionOutcome::failed("Scene stopped: app changed");
        std::optional<std::string> reason;
        if (const auto* level = step.asLevel()) {
            if (!levels || !levels(level->knobID, level->value, origin_)) {
                const auto* entry = KnobLibrary::entry(level->knobID);
                reason = "Cannot set " + (entry ? entry->title : level->knobID);
            }
        } else if (const auto* action = step.asAction(); action->id == "hideDesktop") {
            // A scene only ever hides the icons, so running it twice leaves them hidden.
            const auto outcome = services_.hideDesktopIcons ? services_.hideDesktopIcons()
                                                            : ActionOutcome::failed(texts::noDesktopIcons);
            if (outcome.isFailed()) reason = outcome.message();
        } else {
            const auto outcome = performSystem(action->id);
            if (outcome.isFailed()) reason = outcome.message();
        }
        if (reason) return ActionOutcome::failed("Scene stopped at step " + std::to_string(number) + ": " + *reason);
    }
    return ActionOutcome::done();
}

} // namespace orvane
