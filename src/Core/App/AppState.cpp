#include "Core/App/AppState.hpp"
#include "Platform/Preferences.hpp"

#include "Base/Support/Overloaded.hpp"

#include <algorithm>
#include <numbers>

namespace orvane {

bool AppState::isHeadlessLaunch(const std::vector<std::string>& arguments) {
    return std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
        return argument == "--render-ring" || argument == "--render-expansion" || argument == "--perform";
    });
}

AppState::AppState(const Platform& platform, Shared shared, Seams seams, Options options)
    : clock_(platform.clock),
      eventTaps_(platform.eventTaps),
      appPreferences_(platform.appPreferences),
      fileSystem_(platform.fileSystem),
      shared_(std::move(shared)),
      seams_(std::move(seams)),
      armsTriggers_(options.armsTriggers),
      coordinator_(platform),
      self_(std::make_shared<AppState*>(this)) {
    isHeadless_ = isHeadlessLaunch(options.arguments);

    updateManager_ = options.updateManager
                         ? options.updateManager
                         : UpdateManager::make(UpdateManager::builtIn(), options.startsUpdater && !isHeadless_,
                                               seams_.updater, platform.scheduler);

    if (options.store) {
        store_ = options.store;
    } else if (options.throwAwayStoreIn) {
        throwAwayFolder_ = *options.throwAwayStoreIn / ("OrvaneTests-" + platform.uuids->make());
        store_ = RingStore::open(*throwAwayFolder_, RingStore::Services::of(platform));
    } else {
        store_ = RingStore::open(platform.dataFolder, RingStore::Services::of(platform), platform.preferences);
        // The preferences file sits beside the data files: a save of it that fails is told with theirs.
        preferences_ = platform.preferences;
        preferences_->onSaveOutcome([weak = std::weak_ptr<RingStore>(store_), scheduler = platform.scheduler](
                                        const std::string& name, const std::optional<std::string>& failure) {
            scheduler->post([weak, name, failure] {
                if (auto store = weak.lock()) store->noteUnsavedElsewhere(name, failure);
            });
        });
    }

    isAccessibilityTrusted_.set(eventTaps_->isAccessibilityTrusted(false));
    isInputMonitoringGranted_.set(eventTaps_->isInputMonitoringGranted());

    const bool presentsHUD = static_cast<bool>(seams_.edgeHUDPanel);
    edgeController_ = std::make_unique<EdgeSliderController>(
        EdgeSliderController::Services{&coordinator_.haptics(), &coordinator_.audio(), shared_.edgeTargets,
                                       [capture = platform.inputCapture] { return capture->pointerLocation(); },
                                       platform.clock},
        EdgeHUD::Services{seams_.edgeHUDPanel, platform.screens, platform.accessibility, platform.scheduler},
        presentsHUD);

    configureCoordinatorBindings();
    applyAppearance();

    if (isHeadless_) return;
    if (armsTriggers_ && shared_.cleanMode) {
        std::weak_ptr<AppState*> weak = self_;
        shared_.cleanMode->onChange = [weak] {
            if (auto self = weak.lock()) (*self)->syncCoordinatorState();
        };
    }
    syncCoordinatorState();
}

AppState::~AppState() {
    if (preferences_) preferences_->onSaveOutcome(nullptr);
    if (armsTriggers_ && shared_.cleanMode) shared_.cleanMode->onChange = nullptr;
    if (throwAwayFolder_) {
        store_->flush();
        fileSystem_->removeFolder(*throwAwayFolder_);
    }
}

void AppState::configureCoordinatorBindings() {
    const OrvaneSettings& current = settings();
    coordinator_.audio().setProfile(current.crownSound);
    coordinator_.audio().setVolume(static_cast<float>(current.soundVolume));
    coordinator_.haptics().setStrength(current.hapticStrength);
    coordinator_.setSensitivity(current.sensitivity);
    coordinator_.setTriggerModifier(current.triggerModifier);
    coordinator_.setCornerZone(current.cornerZone);
    coordinator_.setModifierSpinEnabled(current.modifierSpinEnabled);
    coordinator_.setCornerThumbSpinEnabled(current.cornerThumbSpinEnabled);
    coordinator_.setModifierScrollEnabled(current.modifierScrollEnabled);

    std::weak_ptr<AppState*> weak = self_;
    coordinator_.onEdgeEvent = [weak](const EdgeSliderRecognizer::Event& event) {
        if (auto self = weak.lock()) (*self)->handleEdgeEvent(event);
    };
    applyEdgeSliders();
    coordinator_.onRotaryEvent = [weak](const RotaryEvent& event) {
        if (auto self = weak.lock()) (*self)->handleRotaryEvent(event);
    };
}

void AppState::addDetents(std::int64_t count) {
    sessionDetents_.set(sessionDetents_.get() + count);
    lifetimeSessionDetents_.set(lifetimeSessionDetents_.get() + count);
}

void AppState::handleRotaryEvent(const RotaryEvent& event) {
    std::visit(Overloaded{
                   [&](const RotaryEvent::SessionStarted& started) {
                       activeSource_.set(started.source);
                       sessionDetents_.set(0);
                   },
                   [&](const RotaryEvent::Updated& updated) {
                       activeSource_.set(updated.source);
                       activeSpinCenter_.set(updated.activeCenter);
                       currentFingerPoint_.set(updated.fingerPoint);
                       currentFingerAngleRadians_.set(updated.step.currentFingerAngleRadians);
                       dialAngleRadians_.setQuietly(dialAngleRadians_.get() + updated.step.clockwiseAngleDeltaRadians);
                       dialAngleRadians_.notify();
                       angularVelocityDegreesPerSec_.set(updated.step.angularVelocityRadiansPerSec * 180 /
                                                         std::numbers::pi);
                       if (const int delta = updated.step.detentsDelta; delta != 0) {
                           addDetents(delta);
                           lastDetentDirection_.set(delta < 1 ? -1 : 1);
                       }
                   },
                   [&](const RotaryEvent::SessionEnded&) {
                       activeSource_.set(std::nullopt);
                       currentFingerPoint_.set(std::nullopt);
                       currentFingerAngleRadians_.set(std::nullopt);
                       angularVelocityDegreesPerSec_.set(0);
                   },
               },
               event.value);
    if (spinBorrower_) {
        spinBorrower_(event, coordinator_.isModifierCurrentlyHeld());
        return;
    }
    if (ringInput_) ringInput_->receive(event);
}

Connection AppState::lendSpins(SpinBorrower borrower) {
    const std::uint64_t loan = ++spinLoans_;
    spinBorrower_ = std::move(borrower);
    if (ringInput_) ringInput_->setStandingAside(true);
    return Connection([weak = std::weak_ptr<AppState*>(self_), loan] {
        const auto self = weak.lock();
        if (!self || (*self)->spinLoans_ != loan) return;
        AppState& state = **self;
        state.spinBorrower_ = nullptr;
        if (state.ringInput_) state.ringInput_->setStandingAside(false);
    });
}

void AppState::handleEdgeEvent(const EdgeSliderRecognizer::Event& event) {
    std::optional<EdgeSide> side;
    if (const auto* began = std::get_if<EdgeSliderRecognizer::Began>(&event)) {
        side = began->side;
        if (edgeController_) edgeController_->begin(began->side);
    } else if (const auto* moved = std::get_if<EdgeSliderRecognizer::Moved>(&event)) {
        side = moved->side;
        if (edgeController_) edgeController_->move(moved->steps);
    } else {
        if (std::holds_alternative<EdgeSliderRecognizer::Ended>(event) && edgeController_) edgeController_->end();
        return;
    }

    std::string valueText;
    if (edgeController_) {
        const EdgeHUDModel& model = edgeController_->model();
        valueText = model.unavailable.get() ? *model.unavailable.get() : model.valueText.get();
    }
    lastEdgeSlideSummary_.set(std::string(*side == EdgeSide::left ? "Left" : "Right") + " edge · " +
                              std::string(title(settings().edgeSliders.assignment(*side))) + " " + valueText);
}

void AppState::enableRecentClips(bool on) {
    if (seams_.enableRecentClips) seams_.enableRecentClips(on);
}

void AppState::stopEdgeController() {
    if (edgeController_) edgeController_->stop();
}

void AppState::syncCoordinatorState() {
    if (!armsTriggers_) return;
    const bool enabled = shouldEnableSystemTriggers();

    if (enabled && shared_.cleanMode && shared_.cleanMode->isOn()) {
        // Paused: everything else keeps running, and the adapter is kept for when Clean Mode ends.
        stopEdgeController();
        if (ringInput_) ringInput_->stop();
        coordinator_.setSystemTriggersEnabled(false);
        coordinator_.stop();
        return;
    }

    if (enabled) {
        enableRecentClips(settings().recentClips);
        if (shared_.externalDisplays) shared_.externalDisplays->start();
        if (!ringInput_) createRingTriggers();
        if (ringInput_) {
            ringInput_->setMouseButton(settings().ringMouseButton);
            applyRingBehavior();
            ringInput_->start();
        }
    } else {
        enableRecentClips(false);
        stopExpansionTools();
        if (shared_.externalDisplays) shared_.externalDisplays->stop();
        stopEdgeController();
        if (ringInput_) ringInput_->stop();
    }
    coordinator_.setSystemTriggersEnabled(enabled);
    if (enabled) {
        coordinator_.start();
    } else {
        coordinator_.stop();
    }
}

void AppState::createRingTriggers() {
    if (!seams_.makeRingTriggers) return;
    std::weak_ptr<AppState*> weak = self_;
    RingTriggers::Providers providers;
    providers.appRingSettings = [weak] {
        auto self = weak.lock();
        return self ? (*self)->settings().appRings : AppRingSettings{};
    };
    providers.preferences = [store = store_] { return store->settings(); };
    providers.rings = [weak](const std::optional<std::string>& bundleID) {
        auto self = weak.lock();
        if (!self) return RingCatalog::Resolution{};
        const RingStore& store = *(*self)->store_;
        return RingCatalog::resolve(bundleID ? std::optional<std::string_view>(*bundleID) : std::nullopt,
                                    store.settings().appRings, store.everydayRing(), store.customRings());
    };
    ringInput_ = seams_.makeRingTriggers(coordinator_, std::move(providers));
    if (!ringInput_) return;
    if (spinBorrower_) ringInput_->setStandingAside(true);
    ringInput_->onOutput = [weak](const RingOutput& output) {
        if (auto self = weak.lock()) (*self)->lastRingOutput_.set(output);
    };
}

void AppState::stopExpansionTools() {
    if (shared_.keepAwake) shared_.keepAwake->stop();
    if (shared_.cleanMode) shared_.cleanMode->stop();
    if (shared_.appAudio) shared_.appAudio->removeAll();
    enableRecentClips(false);
    if (seams_.cancelUtilityActions) seams_.cancelUtilityActions();
}

namespace {

// What opens the Ring, as the idle status line says it: a spin only where a touchpad is read. Short enough for the
// line beside the switch with the longest key name.
std::string readyLine(const RingOpening& opening) {
    const std::string key(keyName(opening.key));
    switch (opening.gesture) {
    case RingOpening::Gesture::hold: return "Ready · Hold " + key + (opening.spins ? " + Spin" : "");
    case RingOpening::Gesture::wheel: return "Ready · " + key + " + Wheel";
    case RingOpening::Gesture::none: return "Ready · " + key + " + Wheel off";
    }
    return {};
}

} // namespace

std::string AppState::statusSubtitle() const {
    if (!settings().masterEnabled) return "Paused · Sleeping at 0% CPU";
    const SpinCounterLabels labels{sessionDetents_.get(), lifetimeSessionDetents_.get()};
    if (!activeSource_.get()) {
        if (sessionDetents_.get() == 0) return readyLine(ringOpening());
        return "Ready · Last spin " + labels.signedSession();
    }
    return std::string(rawValue(*activeSource_.get())) + " · " + labels.signedSession();
}

std::optional<std::string> AppState::globeKeyConflict() const {
    if (settings().globeKeyNoticeDismissed) return std::nullopt;
    return orvane::globeKeyConflict(globeKeyUsage_.get());
}

bool AppState::hotkeyUnavailable() const { return ringInput_ && ringInput_->hotkeyFailed(); }

void AppState::refreshPermissions(bool promptIfNeeded) {
    isAccessibilityTrusted_.set(eventTaps_->isAccessibilityTrusted(promptIfNeeded));
    isInputMonitoringGranted_.set(eventTaps_->isInputMonitoringGranted());
    coordinator_.refreshEventTapPermissionState();
    if (ringInput_) ringInput_->refreshPermission();
    // Without trust nothing could end Clean Mode early: let it go now.
    if (!isAccessibilityTrusted_.get() && shared_.cleanMode) shared_.cleanMode->stop();
}

void AppState::requestInputMonitoring() {
    eventTaps_->requestInputMonitoring();
    refreshPermissions(false);
}

void AppState::refreshGlobeKeyUsage() { globeKeyUsage_.set(currentGlobeKeyUsage(*appPreferences_)); }

void AppState::shutDown() {
    if (shared_.cleanMode) shared_.cleanMode->onChange = nullptr;
    stopExpansionTools();
    store_->flush();
    if (ringInput_) ringInput_->stop();
    stopEdgeController();
    if (shared_.externalDisplays) shared_.externalDisplays->stop();
    if (shared_.dimmer) shared_.dimmer->set(0);
    if (shared_.shade) {
        shared_.shade->setAlphas({});
        shared_.shade->sync();
    }
    if (shared_.timer) shared_.timer->cancel();
    coordinator_.stop();
}

} // namespace orvane
