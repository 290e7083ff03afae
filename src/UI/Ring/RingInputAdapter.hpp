#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Core/Actions/ActionPerforming.hpp"
#include "Core/Input/HotkeyMonitor.hpp"
#include "Core/Input/ModifierStateTracker.hpp"
#include "Core/Input/RotaryEvent.hpp"
#include "Core/Input/SpinInputCoordinator.hpp"
#include "Core/Knob/KnobController.hpp"
#include "Core/Math/DetentAccumulator.hpp"
#include "Core/Media/MediaController.hpp"
#include "Core/Models/TriggerModifier.hpp"
#include "Core/Ring/AppRingFamily.hpp"
#include "Core/Ring/KeyChord.hpp"
#include "Core/Ring/RingKeyPolicy.hpp"
#include "Core/Ring/RingMouseButton.hpp"
#include "Core/Ring/RingMouseScrollSample.hpp"
#include "Core/Ring/RingOutput.hpp"
#include "Core/Store/RingCatalog.hpp"
#include "Platform/Platform.hpp"
#include "UI/Ring/RingOverlayController.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvane {

// The main-thread bridge between global input and the live Ring. Decides when a Ring opens and for which trigger
// (the Fn key held, a spin engine session, the Ring mouse button, the toggle hot key), feeds the Ring every key,
// click, scroll and pointer move while it is open (keys and clicks that steer the Ring never reach the app in
// front), and gives input back when the Ring finishes. The meaning of keys and clicks is RingKeyPolicy's and
// RingMouseClickPolicy's; the selection is the session's. The coordinator must outlive the adapter. Main thread.
class RingInputAdapter {
public:
    // The Rings offered over an app (by its identifier; none when no app is in front).
    using RingsProvider = std::function<RingCatalog::Resolution(const std::optional<std::string>& bundleID)>;
    // How long the mouse session stays after a Ring closed while a click's release is still to come.
    static constexpr double mouseUpGuardSeconds = 1;

    struct Services {
        std::shared_ptr<MediaController> media;
        std::shared_ptr<KnobController> knobs; // none: Knobs are shown but write nothing
        std::shared_ptr<ActionPerforming> actions; // none: Actions do nothing
        std::shared_ptr<RingCursorControlling> cursor;
        RingPanelFactory panels;
        RingsProvider rings; // none: the Everyday Ring everywhere
    };

    RingInputAdapter(const Platform& platform, SpinInputCoordinator& coordinator, Services services);
    ~RingInputAdapter();
    RingInputAdapter(const RingInputAdapter&) = delete;
    RingInputAdapter& operator=(const RingInputAdapter&) = delete;

    void start();
    void stop();
    // Every event of the spin engine.
    void receive(const RotaryEvent& event);
    // After the input permissions may have changed.
    void refreshPermission();
    // While a window's own Ring takes the user's spins, the live Ring opens for no trigger; an open one is cancelled.
    void setStandingAside(bool aside);
    bool isStandingAside() const { return standingAside_; }

    bool clickMode() const { return clickMode_; }
    void setClickMode(bool on) { clickMode_ = on; }
    bool numberKeys() const { return numberKeys_; }
    void setNumberKeys(bool on) { numberKeys_ = on; }
    RingMouseButton mouseButton() const { return mouseButton_; }
    void setMouseButton(RingMouseButton button);
    const std::optional<KeyChord>& hotkey() const { return hotkey_; }
    void setHotkey(std::optional<KeyChord> chord);
    bool hotkeyFailed() const { return hotkeyFailed_; }
    std::function<void(const RingOutput&)> onOutput;

    RingOverlayController& overlay() { return *overlay_; }
    bool isEnabled() const { return enabled_; }
    bool isOpen() const { return overlay_->model().session().state().isLive(); }

private:
    bool hasPermission() const;
    double now() const { return clock_->now(); }
    void send(const RingSession::Event& event);
    void cancelRing();

    void flagsChanged(std::int64_t keyCode, std::uint64_t flags, double at);
    void holdFn(std::optional<Point> at, double wait);
    // The Fn key is held as the chosen trigger: with another trigger chosen it is only the user's modifier.
    bool triggerFnHeld() const { return fnHeld_ && RingKeyPolicy::opensOnHold(coordinator_.triggerModifier()); }
    // `madeAt`: when the input that opens it was made, on the program's clock (typing cools down by then).
    void open(std::optional<TriggerModifier> trigger, std::optional<Point> at, bool fromHotkey, double madeAt);
    void fillHub();
    void onAppActivated(std::int32_t pid);
    void onWake();

    // The Ring mouse button.
    void installButtonTap();
    bool ringButton(bool isDown, double at);
    bool handleMouseButtonDown(double at);
    bool handleMouseButtonUp(double at);
    // The toggle hot key.
    void registerHotkey();
    void toggleFromHotkey();

    // The capture of an open Ring.
    bool installCapture(bool withKeys, bool withMouse);
    void takeKeys();
    void setCapture(bool keys, bool mouse);
    bool capturedKey(const CapturedKey& key);
    std::optional<RingSession::Event> keyEvent(std::int64_t keyCode, std::uint64_t flags) const;
    bool key(std::int64_t keyCode, std::uint64_t flags, bool isRepeat);
    TapVerdict keyTyped(const InputEvent& event);
    bool capturedButton(int button, bool isDown, double at);
    bool mouseUp(int button);
    bool handleLeftMouseDown(bool modifierHeld);
    bool handleRightMouseDown();
    void endClickSpin();
    TapVerdict scrollTapEvent(const InputEvent& event);
    bool handleMouseWheel(const RingMouseScrollSample& sample, double at);
    void onMouseTapDisabled();
    TapVerdict pointerMoved(const InputEvent& event);
    void endOwnership();
    void clearMouseUpGuard();

    SpinInputCoordinator& coordinator_;
    std::shared_ptr<EventTapService> eventTaps_;
    std::shared_ptr<InputCapture> input_;
    std::shared_ptr<HotkeyService> hotkeys_;
    std::shared_ptr<Workspace> workspace_;
    std::shared_ptr<PowerEvents> power_;
    std::shared_ptr<ScreenService> screens_;
    std::shared_ptr<const Clock> clock_;
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<MediaController> media_;
    RingsProvider rings_;
    std::unique_ptr<RingOverlayController> overlay_;

    bool clickMode_ = false;
    bool enabled_ = false;
    bool standingAside_ = false;
    bool fnHeld_ = false;
    std::optional<double> fnDownAt_; // as the input times it
    int fnPresses_ = 0;              // counts the Fn key's changes: a hold's answer is for its own press only
    ModifierStateTracker fnTracker_;
    ScopedTask fnHold_;
    std::unique_ptr<EventTapPort> flagsTap_;
    ScopedTask reenableFlagsTap_;
    std::unique_ptr<EventTapPort> pointerTap_;
    std::optional<Point> lastPointer_;
    // The app in front when the Ring opened (0: none): the desktop's notice of its coming to the front may still be
    // on its way then, and is no switch to another app.
    std::int32_t openedOver_ = 0;
    std::vector<Connection> observers_;

    // The capture of an open Ring: the keys it uses (the key tap) and, without an engine session, the mouse (the
    // mouse session tap: its clicks through the capture, its wheel through `scrollTap_`). Every other key goes to the
    // app; `keyWatch_` sees it go, and the Ring closes. A Ring the Fn key opened takes its keys only once a shortcut
    // typed with Fn held would have come (`takeKeys_`); until then every key is the app's.
    bool keyTap_ = false;
    ScopedTask takeKeys_;
    std::unique_ptr<EventTapPort> keyWatch_;
    bool mouseSessionTap_ = false;
    std::optional<Connection> capture_;
    std::unique_ptr<EventTapPort> scrollTap_;
    std::set<std::int64_t> heldKeys_;
    std::set<std::int64_t> swallowedKeys_;
    bool ending_ = false;

    std::optional<SpinTriggerSource> engineSource_;
    // The wheel session opened the Ring and the notch that did so is not over yet.
    bool openingNotch_ = false;
    std::optional<TriggerModifier> openingTrigger_;
    RingMouseButton mouseButton_ = RingMouseButton::off;
    std::optional<Connection> buttonTap_;
    std::optional<double> mouseDownAt_; // on the input's clock
    bool isLatched_ = false;
    bool swallowButtonUp_ = false;
    bool isClickSpinning_ = false;
    std::optional<int> pendingSwallowMouseUp_; // the button whose release is still to be swallowed
    ScopedTask mouseUpGuardTask_;
    DetentAccumulator mouseWheelAccumulator_;
    std::uint64_t mouseWheelGeneration_ = 0;

    std::optional<AppRingFamily> family_;
    std::uint64_t artworkRequest_ = 0; // counts the hub's fills; a cover is shown only for the newest
    bool isAppRing_ = false;
    bool numberKeys_ = true;
    std::optional<KeyChord> hotkey_;
    std::unique_ptr<HotkeyMonitor> hotkeyMonitor_;
    bool isHotkeySession_ = false;
    // The hot key's modifiers (event flags) when it opened the Ring: still held, they leave the Ring's keys its own.
    std::uint64_t heldOver_ = 0;
    bool hotkeyFailed_ = false;

    // Callbacks held by other objects check this before touching the adapter.
    std::shared_ptr<RingInputAdapter*> self_;
};

} // namespace orvane
