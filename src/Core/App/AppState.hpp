#pragma once

#include "Base/Support/Observable.hpp"
#include "Base/Support/Signal.hpp"
#include "Core/Actions/CleanMode.hpp"
#include "Core/App/RingOpening.hpp"
#include "Core/App/RingTriggers.hpp"
#include "Core/App/SpinCounterLabels.hpp"
#include "Core/Audio/AppAudio.hpp"
#include "Core/Edge/EdgeHUD.hpp"
#include "Core/Edge/EdgeSliderController.hpp"
#include "Core/Input/GlobeKeyUsage.hpp"
#include "Core/Input/SpinInputCoordinator.hpp"
#include "Core/Knob/Display/ExternalDisplays.hpp"
#include "Core/Knob/Display/RoomDimmer.hpp"
#include "Core/Knob/Display/ScreenShade.hpp"
#include "Core/Knob/KeepAwake.hpp"
#include "Core/Knob/WindUpTimer.hpp"
#include "Core/Models/AppearanceScheme.hpp"
#include "Core/Store/RingStore.hpp"
#include "Core/Updates/UpdateManager.hpp"
#include "Platform/Platform.hpp"
#include "Platform/SoftwareUpdater.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The one shared state of the running program: owns the user's data store, the updater, the spin input
// coordinator and the Edge Slider controller; arms, pauses and switches off the global triggers; records spin
// telemetry, the last Edge Slider stroke and the last Ring outcome for the views; and passes every settings change
// on to the running components. Main thread only.
class AppState {
public:
    // The program-wide objects the state shares with the Knobs, the Ring and the views (one of each exists).
    struct Shared {
        std::shared_ptr<WindUpTimer> timer;
        std::shared_ptr<RoomDimmer> dimmer;
        std::shared_ptr<ScreenShade> shade;
        std::shared_ptr<ExternalDisplays> externalDisplays;
        std::shared_ptr<KeepAwake> keepAwake;
        std::shared_ptr<AppAudio> appAudio;
        std::shared_ptr<CleanMode> cleanMode;
        // The targets Edge Sliders may turn, found by Knob identifier.
        std::vector<std::shared_ptr<KnobTarget>> edgeTargets;
    };

    // The parts built elsewhere that the state drives; an absent one is simply not called.
    struct Seams {
        // Makes the live Ring's input adapter.
        RingTriggers::Factory makeRingTriggers;
        // Switches Recent Clips on or off; either way every clip is forgotten.
        std::function<void(bool)> enableRecentClips;
        // Stops whatever the utility Actions still have running and voids their late results.
        std::function<void()> cancelUtilityActions;
        // Gives every window, the popover and the panels the scheme's look (automatic: the desktop's).
        std::function<void(AppearanceScheme)> applyWindowAppearance;
        // Starts the update mechanism for a feed and key.
        SoftwareUpdaterFactory updater;
        // Makes the Edge Slider HUD's panel; without it the HUD never shows.
        EdgeHUD::PanelFactory edgeHUDPanel;
    };

    struct Options {
        // The process arguments; "--render-ring", "--render-expansion" or "--perform" make a headless launch.
        std::vector<std::string> arguments;
        // Used as given instead of the ones the state would make.
        std::shared_ptr<RingStore> store;
        std::shared_ptr<UpdateManager> updateManager;
        // Keeps the data in a new folder "OrvaneTests-<UUID>" inside this one, migrating nothing, and removes that
        // folder when the state goes.
        std::optional<std::filesystem::path> throwAwayStoreIn;
        // False leaves the global triggers alone for good: never armed, no Clean Mode hook, Recent Clips untouched.
        bool armsTriggers = true;
        // False never starts the update mechanism.
        bool startsUpdater = true;
    };

    AppState(const Platform& platform, Shared shared, Seams seams, Options options);
    ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    static bool isHeadlessLaunch(const std::vector<std::string>& arguments);

    RingStore& store() { return *store_; }
    UpdateManager& updateManager() { return *updateManager_; }
    SpinInputCoordinator& coordinator() { return coordinator_; }
    EdgeSliderController* edgeController() { return edgeController_.get(); }
    bool isHeadless() const { return isHeadless_; }

    // Observed by the views; each tells its observers of real changes only, except the dial angle, which tells of
    // every update that adds to it.
    const Observable<GlobeKeyUsage>& globeKeyUsage() const { return globeKeyUsage_; }
    const Observable<std::optional<SpinTriggerSource>>& activeSource() const { return activeSource_; }
    const Observable<double>& dialAngleRadians() const { return dialAngleRadians_; }
    const Observable<std::optional<double>>& currentFingerAngleRadians() const { return currentFingerAngleRadians_; }
    const Observable<Point>& activeSpinCenter() const { return activeSpinCenter_; }
    const Observable<std::optional<Point>>& currentFingerPoint() const { return currentFingerPoint_; }
    const Observable<std::int64_t>& sessionDetents() const { return sessionDetents_; }
    const Observable<std::int64_t>& lifetimeSessionDetents() const { return lifetimeSessionDetents_; }
    const Observable<int>& lastDetentDirection() const { return lastDetentDirection_; }
    const Observable<double>& angularVelocityDegreesPerSec() const { return angularVelocityDegreesPerSec_; }
    const Observable<bool>& isAccessibilityTrusted() const { return isAccessibilityTrusted_; }
    const Observable<bool>& isInputMonitoringGranted() const { return isInputMonitoringGranted_; }
    const Observable<std::optional<std::string>>& lastEdgeSlideSummary() const { return lastEdgeSlideSummary_; }
    const Observable<std::optional<RingOutput>>& lastRingOutput() const { return lastRingOutput_; }

    // What the trigger key opens the Ring with on this machine, as the settings and the touchpad have it now.
    RingOpening ringOpening() const { return RingOpening::of(settings(), isInputMonitoringGranted_.get()); }
    // The popover's one-line status.
    std::string statusSubtitle() const;
    // A warning about the globe (Fn) key, once a view has read what the system does with it.
    std::optional<std::string> globeKeyConflict() const;
    // Registering the toggle hot key failed (false until the Ring's adapter exists).
    bool hotkeyUnavailable() const;
    bool hasRingTriggers() const { return ringInput_ != nullptr; }

    // The user's spins lent to a window's own Ring (the welcome game): each spin event, with whether the trigger key
    // is still held.
    using SpinBorrower = std::function<void(const RotaryEvent&, bool triggerHeld)>;
    // While the returned connection lives, the live Ring stands aside (it opens for no trigger, an open one is
    // cancelled) and every spin event goes to `borrower` in its place. A later loan replaces an earlier one.
    [[nodiscard]] Connection lendSpins(SpinBorrower borrower);

    // Re-reads both permissions and re-arms what depends on them; `promptIfNeeded` lets the system ask.
    void refreshPermissions(bool promptIfNeeded);
    void requestInputMonitoring();
    void refreshGlobeKeyUsage();
    // Quit-time teardown: stops every tool, restores every target, writes every pending file.
    void shutDown();

    // The settings write path (AppStateSettings.cpp). Writing sanitizes the record, stores and schedules it only
    // when it changed, then pushes the changed fields to the running components.
    const OrvaneSettings& settings() const { return store_->settings(); }
    void setSettings(const OrvaneSettings& settings);
    // After a backup restore: pushes what differs from the record that was current before it.
    void settingsReloaded(const OrvaneSettings& from);
    // One detent as the current feel settings would play it.
    void auditionCrownTick();
    // Zeroes the spin telemetry.
    void resetCounter();

    // One field each, written through the same path.
    bool isMasterEnabled() const { return settings().masterEnabled; }
    void setMasterEnabled(bool on) { write(&OrvaneSettings::masterEnabled, on); }
    CrownSoundProfile crownSound() const { return settings().crownSound; }
    void setCrownSound(CrownSoundProfile value) { write(&OrvaneSettings::crownSound, value); }
    double soundVolume() const { return settings().soundVolume; }
    void setSoundVolume(double value) { write(&OrvaneSettings::soundVolume, value); }
    HapticStrength hapticStrength() const { return settings().hapticStrength; }
    void setHapticStrength(HapticStrength value) { write(&OrvaneSettings::hapticStrength, value); }
    DetentSensitivity sensitivity() const { return settings().sensitivity; }
    void setSensitivity(DetentSensitivity value) { write(&OrvaneSettings::sensitivity, value); }
    TriggerModifier triggerModifier() const { return settings().triggerModifier; }
    void setTriggerModifier(TriggerModifier value) { write(&OrvaneSettings::triggerModifier, value); }
    CornerThumbZone cornerZone() const { return settings().cornerZone; }
    void setCornerZone(CornerThumbZone value) { write(&OrvaneSettings::cornerZone, value); }
    bool modifierSpinEnabled() const { return settings().modifierSpinEnabled; }
    void setModifierSpinEnabled(bool on) { write(&OrvaneSettings::modifierSpinEnabled, on); }
    bool cornerThumbSpinEnabled() const { return settings().cornerThumbSpinEnabled; }
    void setCornerThumbSpinEnabled(bool on) { write(&OrvaneSettings::cornerThumbSpinEnabled, on); }
    bool modifierScrollEnabled() const { return settings().modifierScrollEnabled; }
    void setModifierScrollEnabled(bool on) { write(&OrvaneSettings::modifierScrollEnabled, on); }
    bool globeKeyNoticeDismissed() const { return settings().globeKeyNoticeDismissed; }
    void setGlobeKeyNoticeDismissed(bool on) { write(&OrvaneSettings::globeKeyNoticeDismissed, on); }
    const AppRingSettings& appRingSettings() const { return settings().appRings; }
    void setAppRingSettings(const AppRingSettings& value) { write(&OrvaneSettings::appRings, value); }
    RingMouseButton ringMouseButton() const { return settings().ringMouseButton; }
    void setRingMouseButton(RingMouseButton value) { write(&OrvaneSettings::ringMouseButton, value); }
    const EdgeSliderSettings& edgeSliders() const { return settings().edgeSliders; }
    void setEdgeSliders(const EdgeSliderSettings& value) { write(&OrvaneSettings::edgeSliders, value); }

private:
    template <class Field, class Value>
    void write(Field OrvaneSettings::*field, Value value) {
        OrvaneSettings copy = settings();
        copy.*field = std::move(value);
        setSettings(copy);
    }

    std::shared_ptr<RingStore> openStore(const Platform& platform);
    void configureCoordinatorBindings();
    void handleRotaryEvent(const RotaryEvent& event);
    void handleEdgeEvent(const EdgeSliderRecognizer::Event& event);
    void syncCoordinatorState();
    bool shouldEnableSystemTriggers() const { return settings().masterEnabled; }
    void createRingTriggers();
    void stopExpansionTools();
    void enableRecentClips(bool on);
    void stopEdgeController();
    // AppStateSettings.cpp
    void apply(const OrvaneSettings& old);
    void applyRingBehavior();
    void applyEdgeSliders();
    void applyAppearance();
    void addDetents(std::int64_t count);

    std::shared_ptr<Clock> clock_;
    std::shared_ptr<EventTapService> eventTaps_;
    std::shared_ptr<AppPreferences> appPreferences_;
    std::shared_ptr<FileSystem> fileSystem_;
    std::shared_ptr<Preferences> preferences_; // told of its failed saves while this state lives
    Shared shared_;
    Seams seams_;
    bool armsTriggers_;
    bool isHeadless_ = false;
    std::optional<std::filesystem::path> throwAwayFolder_;

    std::shared_ptr<UpdateManager> updateManager_;
    std::shared_ptr<RingStore> store_;
    Observable<GlobeKeyUsage> globeKeyUsage_{GlobeKeyUsage::unknown};
    Observable<std::optional<SpinTriggerSource>> activeSource_;
    Observable<double> dialAngleRadians_{0.0};
    Observable<std::optional<double>> currentFingerAngleRadians_;
    Observable<Point> activeSpinCenter_{SpinInputCoordinator::padCenter};
    Observable<std::optional<Point>> currentFingerPoint_;
    Observable<std::int64_t> sessionDetents_{0};
    Observable<std::int64_t> lifetimeSessionDetents_{0};
    Observable<int> lastDetentDirection_{0};
    Observable<double> angularVelocityDegreesPerSec_{0.0};
    Observable<bool> isAccessibilityTrusted_{false};
    Observable<bool> isInputMonitoringGranted_{false};
    Observable<std::optional<std::string>> lastEdgeSlideSummary_;
    Observable<std::optional<RingOutput>> lastRingOutput_;
    // The controller and the adapter use the coordinator's feel services, so they go before it.
    SpinInputCoordinator coordinator_;
    std::unique_ptr<EdgeSliderController> edgeController_;
    std::unique_ptr<RingTriggers> ringInput_;
    SpinBorrower spinBorrower_;
    std::uint64_t spinLoans_ = 0; // counts the loans; only the newest one's end gives the spins back
    // Handlers given to other objects check this before touching the state.
    std::shared_ptr<AppState*> self_;
};

} // namespace orvane
