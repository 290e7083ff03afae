/*
 * Builds the application state on the simulated platform and wires its seams to one shared log, so
 * that tests can check the order of calls across them. The constructor grants both permissions
 * first and then makes the state, unless the test wants to prepare files, hooks or options and
 * call make itself.
 */
#include "Core/App/AppStateBed.hpp"

#include "Core/Knob/System/QuietKnobOptions.hpp"

namespace orvane::test {

// The knobs exist before the state does, so their settings callback falls back to default settings
// until make has run.
AppStateBed::AppStateBed(AppState::Options options, bool withSeams)
    : notice(std::make_shared<UtilityNotice>(sim.notice, sim.scheduler)),
      cleanMode(std::make_shared<CleanMode>(sim.inputCapture, sim.scheduler, notice)),
      knobs(sim.platform, quietKnobOptions([this] { return state ? state->settings() : OrvaneSettings{}; })) {
    sim.eventTaps->setAccessibilityTrusted(true);
    sim.eventTaps->setInputMonitoringGranted(true);
    if (withSeams) make(std::move(options));
}

AppState::Seams AppStateBed::seams() {
    AppState::Seams seams;
    seams.makeRingTriggers = [this](SpinInputCoordinator& coordinator, RingTriggers::Providers) {
        ++triggersMade;
        if (whenTriggersMade) whenTriggersMade(coordinator);
        log.push_back("makeRingTriggers");
        auto made = std::make_unique<RecordingRingTriggers>(log);
        // The state owns the adapter; the bed keeps a plain pointer, valid only as long as that
        // adapter lives.
        triggers = made.get();
        return made;
    };
    seams.edgeHUDPanel = edgeHUDPanel;
    seams.enableRecentClips = [this](bool on) { log.push_back(on ? "clips on" : "clips off"); };
    seams.cancelUtilityActions = [this] { log.push_back("cancelUtilities"); };
    seams.applyWindowAppearance = [this](AppearanceScheme scheme) {
        log.push_back("appearance " + std::string(rawValue(scheme)));
    };
    return seams;
}

AppState& AppStateBed::make(AppState::Options options) {
    AppState::Shared shared{knobs.timer(),     knobs.dimmer(),   knobs.shade(),  knobs.externalDisplays(),
                            knobs.keepAwake(), knobs.appAudio(), cleanMode,      knobs.edgeTargets()};
    state = std::make_unique<AppState>(sim.platform, std::move(shared), seams(), std::move(options));
    return *state;
}

} // namespace orvane::test
