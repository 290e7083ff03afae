/*
 * Wires the platform services into one set of shared objects and hands out Knob targets over them.
 * The constructor builds these objects in dependency order, since later ones take earlier ones as
 * arguments, and starts the external displays. `targets()` wraps the shared objects in fresh
 * targets, which `edgeTargets()` extends and `controller()` passes to a new KnobController
 * together with a factory for per-app volume. The targets share ownership of what they act on, so
 * the destructor shuts down the external displays, keep-awake and app audio explicitly instead of
 * relying on the last reference going away.
 */
#include "Core/Knob/System/SystemKnobs.hpp"

#include "Core/Audio/AppVolumeTarget.hpp"
#include "Core/Audio/SystemVolumeTarget.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Knob/Display/DimmerKnobTarget.hpp"
#include "Core/Knob/Display/DisplayBrightnessTarget.hpp"
#include "Core/Knob/LightTarget.hpp"
#include "Core/Knob/ShortcutKnobTarget.hpp"
#include "Core/Knob/System/ExternalSpeakerDisplays.hpp"
#include "Core/Knob/System/WorkspaceKeyPoster.hpp"
#include "Core/Knob/TimerKnobTarget.hpp"
#include "Core/Knob/Workspace/PlaybackRateTarget.hpp"
#include "Core/Knob/Workspace/SliderTarget.hpp"
#include "Core/Knob/Workspace/WindowCycleTarget.hpp"
#include "Core/Knob/Workspace/WindowScaleTarget.hpp"
#include "Core/Media/MediaSeekTarget.hpp"

namespace orvane {

RunningAppQueries SystemKnobs::runningApps(std::shared_ptr<Workspace> workspace) {
    RunningAppQueries queries;
    // Both closures hold the workspace by shared pointer, so the queries stay usable after this
    // function returns, whoever keeps them.
    queries.isRunning = [workspace](std::int32_t pid) { return workspace->app(pid).has_value(); };
    queries.frontmost = [workspace]() -> std::optional<std::int32_t> {
        const auto front = workspace->frontmostApp();
        if (!front) return std::nullopt;
        return front->pid;
    };
    // Read once here, unlike the two closures, which ask the workspace again on each call.
    queries.selfPID = workspace->ownPID();
    return queries;
}

SystemKnobs::SystemKnobs(const Platform& platform, Options options)
    : platform_(platform), options_(std::move(options)) {
    // Must come before the external displays are created, because they receive this queue; a
    // caller that passes its own queue has the transfers run there instead.
    if (!options_.ddcQueue) options_.ddcQueue = std::make_shared<ThreadSerialQueue>(ExternalDisplays::queueLabel);
    shade_ = ScreenShade::create(platform_.screens, platform_.panels,
                                 {platform_.compositor, platform_.displayGamma});
    externals_ = ExternalDisplays::create(
        {platform_.scheduler, options_.ddcQueue, platform_.ddcServices, platform_.screens, platform_.powerEvents});
    externals_->start();
    dimmer_ = RoomDimmer::create({platform_.scheduler, platform_.screens, platform_.panels, platform_.workspace,
                                  platform_.windows, platform_.powerEvents, platform_.compositor},
                                 options_.presentsPanels);
    timer_ = std::make_shared<WindUpTimer>(platform_.clock, platform_.scheduler, options_.chime);
    keepAwake_ = std::make_shared<KeepAwake>(platform_.idleInhibitor, platform_.scheduler);
    media_ = MediaController::create(
        {platform_.workspace, platform_.mediaPlayers, platform_.syntheticInput, platform_.artwork, options_.beep});
    media_->followFrontApp();
    // Needs `externals_` to be set already: the pointer is copied into the speaker adapter here,
    // so building this earlier would hand over a null one.
    systemAudio_ = std::make_shared<SystemAudio>(platform_.audioSystem,
                                                 std::make_shared<ExternalSpeakerDisplays>(externals_, platform_.screens));
    std::shared_ptr<AppVolumeRecord> record;
    // With no notes folder the record stays null, and AppAudio is built without a file to keep
    // volumes in. Otherwise the file lies directly in that folder and gets a serial queue of its
    // own, apart from the DDC one.
    if (!platform_.notesFolder.empty()) {
        record = std::make_shared<AppVolumeRecord>(platform_.fileSystem,
                                                   platform_.notesFolder / AppVolumeRecord::kFileName,
                                                   std::make_shared<ThreadSerialQueue>("app.orvane.AppAudio.record"));
    }
    // The running-app queries come from the same workspace that `controller()` asks before it
    // makes a per-app target, so both judge a pid by the same source.
    appAudio_ = std::make_shared<AppAudio>(platform_.audioSystem, platform_.processes, platform_.clock,
                                           runningApps(platform_.workspace), options_.notice, std::move(record));
    keys_ = std::make_shared<WorkspaceKeyPoster>(platform_.workspace, platform_.syntheticInput);
}

// Targets and the accessors give out shared pointers, so these objects can outlive this one.
// Stopping them by hand ends their work at a known moment, while all the members still exist.
SystemKnobs::~SystemKnobs() {
    externals_->stop();
    keepAwake_->stop();
    appAudio_->removeAll();
}

std::vector<std::shared_ptr<KnobTarget>> SystemKnobs::targets() const {
    const Platform& p = platform_;
    // Keep-awake is itself a KnobTarget, so the same instance goes into each list, while the other
    // entries are new wrappers whose per-turn state is not shared between controllers. The order
    // matters to the controller's lookup, so a new Knob's place here is a choice. The last entry
    // has no pid, unlike the per-app targets made in `controller()`.
    return {
        std::make_shared<SystemVolumeTarget>(systemAudio_, AudioScope::output),
        std::make_shared<SystemVolumeTarget>(systemAudio_, AudioScope::input),
        std::make_shared<DisplayBrightnessTarget>(shade_, externals_, p.displayBacklight, p.screens),
        std::make_shared<DimmerKnobTarget>(dimmer_),
        std::make_shared<TimerKnobTarget>(timer_),
        std::make_shared<MediaSeekTarget>(media_),
        keepAwake_,
        std::make_shared<LightTarget>(LightTarget::warmth(p.nightLight)),
        std::make_shared<LightTarget>(LightTarget::backlight(p.keyboardBacklight)),
        std::make_shared<WindowScaleTarget>(p.workspace, p.windows, p.screens),
        std::make_shared<PlaybackRateTarget>(p.workspace, media_, options_.notice),
        std::make_shared<WindowCycleTarget>(p.workspace, p.windows),
        std::make_shared<SliderTarget>(SliderTarget::Services{p.workspace, p.inputCapture, p.syntheticInput,
                                                              p.eventTaps, options_.preferences, options_.modifiers}),
        std::make_shared<AppVolumeTarget>(appAudio_, std::nullopt),
    };
}

std::vector<std::shared_ptr<KnobTarget>> SystemKnobs::edgeTargets() const {
    std::vector<std::shared_ptr<KnobTarget>> edge = targets();
    // The tab flip is added only when the catalog gives "tabs" shortcuts; otherwise the edge list
    // equals `targets()`.
    if (const auto shortcuts = KnobLibrary::knob("tabs").shortcuts()) {
        edge.push_back(std::make_shared<ShortcutKnobTarget>("tabs", *shortcuts, keys_));
    }
    return edge;
}

std::unique_ptr<KnobController> SystemKnobs::controller() const {
    // Captures the two shared pointers and not `this`, so a controller that outlives this object
    // does not reach through a dangling pointer.
    auto appVolume = [audio = appAudio_, workspace = platform_.workspace](std::int32_t pid) -> std::shared_ptr<KnobTarget> {
        // A null target means the pid has no volume Knob: it is this program itself, or an app the
        // workspace does not know at the moment of asking.
        if (pid == workspace->ownPID() || !workspace->app(pid)) return nullptr;
        return std::make_shared<AppVolumeTarget>(audio, pid);
    };
    return std::make_unique<KnobController>(targets(), keys_, std::move(appVolume));
}

} // namespace orvane
