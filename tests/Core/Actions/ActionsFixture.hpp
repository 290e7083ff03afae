#pragma once

#include "Core/Actions/SystemActions.hpp"
#include "Core/Actions/SystemKeyPoster.hpp"
#include "Core/Actions/TestApps.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace orvane {

// The Action back-end over the simulated platform, with the tools it reaches through seams (utility Actions,
// window snapping, the desktop icons, recent clips and the clipboard) played by plain fields a test sets.
struct ActionsFixture {
    sim::SimPlatform sim;
    std::shared_ptr<UtilityNotice> notice = std::make_shared<UtilityNotice>(sim.notice, sim.scheduler);
    std::shared_ptr<SystemAudio> audio = std::make_shared<SystemAudio>(sim.audioSystem, nullptr);
    std::shared_ptr<Microphone> microphone = std::make_shared<Microphone>(audio, sim.preferences);
    std::shared_ptr<MediaController> media =
        MediaController::create({sim.workspace, sim.mediaPlayers, sim.syntheticInput, sim.artwork, {}});
    std::shared_ptr<AppAudio> appAudio = std::make_shared<AppAudio>(
        sim.audioSystem, sim.processes, sim.clock,
        RunningAppQueries{[this](std::int32_t pid) { return sim.workspace->app(pid).has_value(); },
                          [this]() -> std::optional<std::int32_t> {
                              const auto front = sim.workspace->frontmostApp();
                              return front ? std::optional(front->pid) : std::nullopt;
                          },
                          sim.workspace->ownPID()},
        [](const std::string&) {});

    // The utility Actions: these identifiers answer, every call is recorded.
    std::map<std::string, ActionOutcome> utility;
    std::vector<std::string> utilityRuns;
    // The desktop icons' switch: none when the desktop has none.
    std::optional<bool> desktopHidden = false;
    bool desktopSettingSticks = true;
    // Apps with a window that can be moved; snapping works for them unless `snapRefused`.
    std::set<std::int32_t> movableWindows;
    bool snapRefused = false;
    std::vector<std::pair<std::string, std::int32_t>> snaps;
    int windowQueries = 0;
    // Recent clips and the clipboard.
    std::vector<SmartGroups::Clip> clips;
    int clipCaptures = 0;
    std::optional<std::string> clipboard;
    bool clipboardRefuses = false;
    SmartGroups::Settings smartSettings;
    AppRingSettings appRings;

    SystemActions::Services services() {
        SystemActions::Services s;
        s.workspace = sim.workspace;
        s.opener = sim.opener;
        s.pointer = sim.inputCapture;
        s.keys = std::make_shared<SystemKeyPoster>(sim.workspace, SyntheticInput(sim.syntheticInput));
        s.menus = std::make_shared<AppMenus>(sim.menus, sim.clock);
        s.menuQueue = sim.menuQueue;
        s.notice = notice;
        s.beep = sim.beep;
        s.scheduler = sim.scheduler;
        s.input = sim.syntheticInput;
        s.media = media;
        s.audio = audio;
        s.microphone = microphone;
        s.colorScheme = sim.colorScheme;
        s.nightLight = sim.nightLight;
        s.screenLocker = sim.screenLocker;
        s.hotkeys = sim.hotkeys;
        s.trash = sim.trash;
        s.alerts = sim.alerts;
        s.appRingSettings = [this] { return appRings; };
        s.smartGroupSettings = [this] { return smartSettings; };
        s.groups.workspace = sim.workspace;
        s.groups.audio = sim.audioSystem;
        s.groups.appAudio = appAudio;
        s.groups.keys = s.keys;
        s.groups.uuids = sim.uuids;
        s.groups.captureClips = [this] {
            ++clipCaptures;
            return clips;
        };
        s.groups.keptClips = [this] { return clips; };
        s.groups.writePlainText = [this](const std::string& text) {
            if (clipboardRefuses) return false;
            clipboard = text;
            return true;
        };
        s.utilityAction = [this](const std::string& id, const std::optional<RunningApp>&) -> std::optional<ActionOutcome> {
            utilityRuns.push_back(id);
            const auto found = utility.find(id);
            if (found == utility.end()) return std::nullopt;
            return found->second;
        };
        s.desktopHidden = [this] { return desktopHidden; };
        s.hideDesktopIcons = [this] {
            if (!desktopHidden) return ActionOutcome::failed("This desktop can't hide its icons");
            if (desktopSettingSticks) desktopHidden = true;
            return *desktopHidden ? ActionOutcome::done() : ActionOutcome::failed("Desktop setting did not change");
        };
        s.focusedWindow = [this](std::int32_t pid) {
            ++windowQueries;
            return movableWindows.contains(pid);
        };
        s.snap = [this](const std::string& mode, std::int32_t pid) {
            snaps.emplace_back(mode, pid);
            return movableWindows.contains(pid) && !snapRefused;
        };
        return s;
    }

    // A Ring of these slices, the rest empty.
    static Ring ringOf(std::vector<RingSlice> slices) {
        for (std::size_t i = slices.size(); i < Ring::kSlotCount; ++i) slices.push_back(RingSlice::empty("e" + std::to_string(i)));
        return Ring("Test", std::move(slices));
    }
    // A slice titled by its identifier.
    static RingSlice slice(const std::string& id, RingSlice::Kind kind) {
        RingSlice slice;
        slice.id = id;
        slice.title = id;
        slice.symbol = "circle";
        slice.kind = std::move(kind);
        return slice;
    }
    static RingSlice actionSlice(const std::string& id, RingAction action) {
        return slice(id, RingSlice::Kind::action(std::move(action)));
    }
};

// An editor in front, a browser and a file manager behind it, one speaker and one microphone, and the Action
// back-end over them.
struct ActionsDesk : ActionsFixture {
    static constexpr std::int32_t editorPID = 7;
    static constexpr std::int32_t browserPID = 8;
    static constexpr std::int32_t filesPID = 9;

    SystemActions actions{services()};

    ActionsDesk() {
        sim.workspace->addApp(runningApp(editorPID, "org.example.Editor", "Editor"));
        sim.workspace->addApp(runningApp(browserPID, "org.mozilla.firefox", "Firefox"));
        sim.workspace->addApp(runningApp(filesPID, "org.gnome.Nautilus", "Files"));
        sim.workspace->bringToFront(editorPID);
        sim.audioSystem->addOutput("speakers", "Speakers");
        sim.audioSystem->addInput("mic", "Microphone");
        sim.audioSystem->setDefault(AudioScope::output, "speakers");
        sim.audioSystem->setDefault(AudioScope::input, "mic");
    }

    // The media controller settles on a player of the app with this state.
    void play(std::int32_t pid, const std::string& status, const std::string& title) {
        sim::SimMediaPlayers::Player player;
        player.info = {"org.mpris.MediaPlayer2.test", pid, "", status};
        player.state.playbackStatus = status;
        player.state.title = title;
        sim.mediaPlayers->add(player);
        media->refresh();
        for (int i = 0; i < 2; ++i) {
            sim.mediaPlayers->runAll();
            sim.scheduler->runDue();
        }
    }

    // The Action slice as a Ring opened now shows it.
    RingSlice live(const RingSlice& slice) { return actions.live(ringOf({slice})).slots().front(); }
};

} // namespace orvane
