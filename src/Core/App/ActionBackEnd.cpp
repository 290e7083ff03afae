#include "Core/App/ActionBackEnd.hpp"

#include "Core/Actions/AppMenus.hpp"
#include "Core/Actions/SystemActionTexts.hpp"
#include "Core/Actions/SystemKeyPoster.hpp"

namespace orvane {

ActionBackEnd::ActionBackEnd(const Platform& platform, const SystemKnobs& knobs, Settings settings)
    : platform_(platform),
      knobs_(knobs),
      notice_(std::make_shared<UtilityNotice>(platform.notice, platform.scheduler)),
      cleanMode_(std::make_shared<CleanMode>(platform.inputCapture, platform.scheduler, notice_)),
      microphone_(std::make_shared<Microphone>(knobs.systemAudio(), platform.preferences)),
      snap_(std::make_shared<WindowSnap>(platform.windows, platform.screens)),
      clips_(std::make_shared<RecentClips>(RecentClips::Services{platform.clipboard, platform.eventTaps,
                                                                 platform.workspace, platform.scheduler,
                                                                 platform.uuids})),
      keys_(std::make_shared<SystemKeyPoster>(platform.workspace, SyntheticInput(platform.syntheticInput))),
      menus_(std::make_shared<AppMenus>(platform.menus, platform.clock)) {
    utility_ = std::make_shared<UtilityActions>(UtilityActions::Services{
        platform.scheduler, platform.clipboard, platform.colorSampler, platform.textGrabber, cleanMode_, notice_, keys_,
        microphone_, knobs.systemAudio(), platform.volumes, platform.alerts, platform.desktopIcons, platform.beep});
    actions_ = std::make_shared<SystemActions>(services(std::move(settings), knobs.media()));
}

std::shared_ptr<SystemActions> ActionBackEnd::makeActions(Settings settings) const {
    auto media = MediaController::create({platform_.workspace, platform_.mediaPlayers, platform_.syntheticInput,
                                          platform_.artwork, [beep = platform_.beep] {
                                              if (beep) beep->beep();
                                          }});
    media->followFrontApp();
    return std::make_shared<SystemActions>(services(std::move(settings), std::move(media)));
}

SystemActions::Services ActionBackEnd::services(Settings settings, std::shared_ptr<MediaController> media) const {
    SystemActions::Services s;
    s.workspace = platform_.workspace;
    s.opener = platform_.opener;
    s.pointer = platform_.inputCapture;
    s.keys = keys_;
    s.menus = menus_;
    s.menuQueue = platform_.menuQueue;
    s.notice = notice_;
    s.beep = platform_.beep;
    s.scheduler = platform_.scheduler;
    s.input = platform_.syntheticInput;
    s.media = std::move(media);
    s.audio = knobs_.systemAudio();
    s.microphone = microphone_;
    s.colorScheme = platform_.colorScheme;
    s.nightLight = platform_.nightLight;
    s.screenLocker = platform_.screenLocker;
    s.hotkeys = platform_.hotkeys;
    s.trash = platform_.trash;
    s.alerts = platform_.alerts;
    s.appRingSettings = [settings] { return settings().appRings; };
    s.smartGroupSettings = [settings] {
        const OrvaneSettings now = settings();
        return SmartGroups::Settings{now.keepBuiltInMic, now.recentClips};
    };
    s.groups.workspace = platform_.workspace;
    s.groups.audio = platform_.audioSystem;
    s.groups.appAudio = knobs_.appAudio();
    s.groups.keys = keys_;
    s.groups.uuids = platform_.uuids;
    const std::weak_ptr<RecentClips> clips = clips_;
    s.groups.captureClips = [clips] {
        const auto live = clips.lock();
        if (!live) return std::vector<RecentClips::Clip>{};
        live->capture(std::nullopt);
        return live->items();
    };
    s.groups.keptClips = [clips] {
        const auto live = clips.lock();
        return live ? live->items() : std::vector<RecentClips::Clip>{};
    };
    s.groups.writePlainText = [clipboard = platform_.clipboard](const std::string& text) {
        return clipboard && clipboard->writePlainText(text);
    };
    s.sceneLevels = [knobs = &knobs_] {
        std::shared_ptr<KnobController> controller = knobs->controller();
        return [controller](const std::string& id, double value, Point near) {
            return controller->setExact(id, value, near);
        };
    };
    const std::weak_ptr<UtilityActions> utility = utility_;
    s.utilityAction = [utility, settings](const std::string& id,
                                          const std::optional<RunningApp>& app) -> std::optional<ActionOutcome> {
        const auto live = utility.lock();
        return live ? live->perform(id, app, settings()) : std::nullopt;
    };
    s.desktopHidden = [utility]() -> std::optional<bool> {
        const auto live = utility.lock();
        return live ? live->desktopHidden() : std::nullopt;
    };
    s.hideDesktopIcons = [utility] {
        const auto live = utility.lock();
        return live ? live->setDesktop(true) : ActionOutcome::failed(texts::noDesktopIcons);
    };
    const std::weak_ptr<WindowSnap> snap = snap_;
    s.focusedWindow = [snap](std::int32_t pid) {
        const auto live = snap.lock();
        return live && live->focusedWindow(pid).has_value();
    };
    s.snap = [snap](const std::string& mode, std::int32_t pid) {
        const auto live = snap.lock();
        const auto parsed = windowSnapModeFromRaw(mode);
        return live && parsed && live->snap(*parsed, pid);
    };
    return s;
}

} // namespace orvane
