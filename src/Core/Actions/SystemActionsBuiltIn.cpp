// The built-in system Actions of SystemActions, tried after the live Smart Group children and the utility Actions.
#include "Base/Support/Log.hpp"
#include "Core/Actions/ActionFailure.hpp"
#include "Core/Actions/SyntheticInput.hpp"
#include "Core/Actions/SystemActionTexts.hpp"
#include "Core/Actions/SystemActions.hpp"

#include <array>
#include <string_view>

namespace orvane {
namespace {

using Modifiers = KeyChord::Modifiers;

// Key codes of the program's canonical keyboard.
constexpr std::int32_t kKeyH = 4;
constexpr std::int32_t kKeyW = 13;
constexpr std::int32_t kKeyT = 17;
constexpr std::int32_t kKeyL = 37;

// Control-Alt-L, the lock chord of most Linux desktops. (Control-Command-Q would reach apps as Ctrl+Q, which
// quits them.)
const KeyChord kLockChord{kKeyL, Modifiers::control | Modifiers::option};

// Screenshot tools by app identifier, the first installed one is opened.
constexpr std::array<std::string_view, 3> kScreenshotApps{"org.gnome.Screenshot", "org.kde.spectacle",
                                                          "org.flameshot.Flameshot"};

const char* snapMode(const std::string& id) {
    if (id == "snapLeft") return "left";
    if (id == "snapRight") return "right";
    if (id == "snapMaximize") return "maximize";
    if (id == "snapCenter") return "center";
    return nullptr;
}

// Work that finished after its Action returned reports a failure with a log line and the alert sound only.
void lateFailure(const std::shared_ptr<SystemBeep>& beep, const std::string& line) {
    logLine(line);
    if (beep) beep->beep();
}

} // namespace

ActionOutcome SystemActions::performSystem(const std::string& id) {
    if (const auto* child = groups_.action(id)) return (*child)();
    if (services_.utilityAction) {
        if (auto outcome = services_.utilityAction(id, app_)) return *outcome;
    }
    return builtIn(id);
}

ActionOutcome SystemActions::builtIn(const std::string& id) {
    if (const auto reason = texts::notOnThisComputer(id)) return ActionOutcome::failed(*reason);
    if (const char* mode = snapMode(id)) {
        if (app_ && services_.snap && services_.snap(mode, app_->pid)) return ActionOutcome::done();
        return ActionOutcome::failed("This window can't be moved");
    }
    if (id == "darkMode") return toggleColorScheme();
    if (id == "nightShift") return toggleNightLight();
    if (id == "micMute") {
        if (services_.microphone && services_.microphone->toggle()) return ActionOutcome::done();
        return ActionOutcome::failed("This microphone can't be muted");
    }
    if (id == "outputMute") return toggleOutputMute();
    if (id == "lockScreen") return lockScreen();
    if (id == "hideOthers") return hideOthers();
    if (id == "hiddenFiles") {
        if (!isFileManager()) return ActionOutcome::failed(texts::worksInFileManagers);
        return postToSessionApp(KeyChord{kKeyH, Modifiers::command});
    }
    if (id == "emptyTrash") {
        // The question comes after the Ring has closed, on a later turn of the main queue.
        services_.scheduler->post([alerts = services_.alerts, trash = services_.trash, beep = services_.beep] {
            confirmEmptyTrash(alerts, trash, beep);
        });
        return ActionOutcome::sent();
    }
    if (id == "newTab" || id == "closeTab" || id == "reopenTab") {
        if (!isBrowser()) return ActionOutcome::failed("Works in a web browser");
        if (id == "newTab") return postToSessionApp(KeyChord{kKeyT, Modifiers::command});
        if (id == "closeTab") return postToSessionApp(KeyChord{kKeyW, Modifiers::command});
        return postToSessionApp(KeyChord{kKeyT, Modifiers::command | Modifiers::shift});
    }
    if (id == "playPause") return transport(MediaCommand::playPause, MediaKey::playPause);
    if (id == "nextTrack") return transport(MediaCommand::next, MediaKey::next);
    if (id == "previousTrack") return transport(MediaCommand::previous, MediaKey::previous);
    if (id == "screenshot") return screenshot();
    return ActionOutcome::failed("Not available yet");
}

ActionOutcome SystemActions::postToSessionApp(const KeyChord& chord) {
    if (app_ && services_.keys && services_.keys->post(chord, app_->pid)) return ActionOutcome::sent();
    return ActionOutcome::failed("The app changed before the shortcut was sent");
}

ActionOutcome SystemActions::toggleColorScheme() {
    auto& scheme = services_.colorScheme;
    if (!scheme) return ActionOutcome::failed(texts::noColorScheme);
    const ColorScheme before = scheme->current();
    const bool accepted = scheme->set(before == ColorScheme::dark ? ColorScheme::light : ColorScheme::dark);
    // Like any toggle handed to the desktop, the outcome is only that it was asked; whether it took is read back on
    // a later turn and reported with the alert sound.
    services_.scheduler->post([scheme, before, accepted, beep = services_.beep] {
        if (!accepted) return lateFailure(beep, "Orvane: toggle failed: the desktop's colour scheme can't be changed");
        if (scheme->current() == before) lateFailure(beep, "Orvane: toggle reported success but nothing changed");
    });
    return ActionOutcome::sent();
}

ActionOutcome SystemActions::toggleNightLight() {
    auto& light = services_.nightLight;
    const auto before = light ? light->isEnabled() : std::nullopt;
    if (before) {
        light->setEnabled(!*before);
        const auto after = light->isEnabled();
        if (after && *after != *before) return ActionOutcome::done();
    }
    return ActionOutcome::failed("Night Light didn't change");
}

ActionOutcome SystemActions::toggleOutputMute() {
    // No software fallback: an output without a mute switch stays as it is.
    const auto device = outputDevice();
    const auto muted = device ? services_.audio->isMuted(*device, AudioScope::output) : std::nullopt;
    if (muted && services_.audio->setMuted(*device, AudioScope::output, !*muted)) return ActionOutcome::done();
    return ActionOutcome::failed("The output can't be muted");
}

ActionOutcome SystemActions::lockScreen() {
    static constexpr const char* couldNotLock = "Couldn't lock the screen";
    // The chord is pressed only when another program holds it (the desktop's shortcut daemon): otherwise it lands in
    // the app in front as a keystroke, and nothing locks.
    const auto byChord = [input = services_.input, hotkeys = services_.hotkeys] {
        if (!hotkeys || !hotkeys->heldElsewhere(kKeyL, hotkey_modifiers::control | hotkey_modifiers::option)) {
            logLine("Orvane: nothing on this desktop locks the screen on Ctrl+Alt+L");
            return false;
        }
        return input && SyntheticInput(input).post(kLockChord);
    };
    if (!services_.screenLocker) return byChord() ? ActionOutcome::sent() : ActionOutcome::failed(couldNotLock);
    // The desktop answers later; a refusal falls back to the chord, and only then does the user hear of it.
    services_.screenLocker->lock([byChord, notice = services_.notice, beep = services_.beep](bool locked) {
        if (!locked && !byChord()) reportActionFailure(notice, beep, couldNotLock);
    });
    return ActionOutcome::sent();
}

ActionOutcome SystemActions::hideOthers() {
    if (!app_ || !services_.workspace) return ActionOutcome::failed("No app to keep");
    for (const auto& other : services_.workspace->runningApps()) {
        if (other.policy == AppActivationPolicy::regular && other.pid != app_->pid && !other.isHidden) {
            services_.workspace->hide(other.pid);
        }
    }
    return ActionOutcome::done();
}

std::optional<std::string> SystemActions::screenshotTool(const Workspace& workspace) {
    for (const auto tool : kScreenshotApps) {
        std::string bundleID(tool);
        if (workspace.installedApp(bundleID)) return bundleID;
    }
    return std::nullopt;
}

ActionOutcome SystemActions::screenshot() {
    return openInstalled(screenshotTool, "the screenshot tool", texts::noScreenshotTool);
}

ActionOutcome SystemActions::openInstalled(std::function<std::optional<std::string>(const Workspace&)> choose,
                                           std::string what, std::string missing) {
    const auto& workspace = services_.workspace;
    if (!workspace) return ActionOutcome::failed(missing);
    // The workspace keeps what waits for its installed apps: it is held weakly.
    const auto open = [weak = std::weak_ptr<Workspace>(workspace), beep = services_.beep, choose = std::move(choose),
                       missing] {
        const auto workspace = weak.lock();
        const auto bundleID = workspace ? choose(*workspace) : std::nullopt;
        // The launch reports its own late failure; the outcome only says it was started.
        const bool started = bundleID && workspace->launch(*bundleID, LaunchOptions{}, [bundleID, beep](
                                                                                   const std::string& error) {
            if (!error.empty()) lateFailure(beep, "Orvane: couldn't open " + *bundleID + ": " + error);
        });
        return started ? ActionOutcome::sent() : ActionOutcome::failed(missing);
    };
    if (workspace->installedAppsKnown()) return open();
    workspace->whenInstalledAppsKnown([open, beep = services_.beep, what = std::move(what)] {
        if (const auto outcome = open(); outcome.isFailed())
            lateFailure(beep, "Orvane: couldn't open " + what + ": " + outcome.message());
    });
    return ActionOutcome::sent();
}

ActionOutcome SystemActions::transport(MediaCommand command, MediaKey key) {
    static constexpr const char* couldNotSend = "Couldn't send the media key";
    // The player answers after the Action returned: a command it did not take is told like any failure. The answer
    // waits on the main thread's scheduler, which the notice holds: it holds the notice weakly.
    const auto toPlayer = [&] {
        return services_.media && services_.media->send(command, [notice = std::weak_ptr(services_.notice),
                                                                  beep = std::weak_ptr(services_.beep)] {
            reportActionFailure(notice.lock(), beep.lock(), couldNotSend);
        });
    };
    if (followsSessionApp() && toPlayer()) return ActionOutcome::sent();
    // The media key goes to the desktop's media-key handler, which knows the player the user means. Where nothing
    // binds it, the key would only land in the app in front: the player the controller settled on (one that is
    // playing) is told instead.
    const auto& hotkeys = services_.hotkeys;
    if (hotkeys && hotkeys->heldElsewhere(key) && services_.input && SyntheticInput(services_.input).post(key))
        return ActionOutcome::sent();
    if (toPlayer()) return ActionOutcome::sent();
    return ActionOutcome::failed(couldNotSend);
}

void SystemActions::confirmEmptyTrash(const std::shared_ptr<ConfirmationAlert>& alerts,
                                      const std::shared_ptr<Trash>& trash, const std::shared_ptr<SystemBeep>& beep) {
    if (!alerts || !trash) return lateFailure(beep, "Orvane: empty trash failed: the trash can't be emptied here");
    ConfirmationAlert::Question question;
    question.message = "Empty the Trash?";
    question.detail = "Everything in the Trash will be deleted. This can't be undone.";
    question.confirmTitle = "Empty Trash";
    alerts->ask(question, [trash, beep](bool confirmed) {
        if (!confirmed) return;
        if (const auto failure = trash->empty()) lateFailure(beep, "Orvane: empty trash failed: " + *failure);
    });
}

} // namespace orvane
