#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/EventTap.hpp"
#include "Platform/Linux/X11/X11Connection.hpp"
#include "Platform/Linux/X11/X11SyntheticEventLedger.hpp"

#include <functional>
#include <memory>

namespace orvane::linux_platform {

// The session's input as the taps see it, over XInput2 raw events: keys, modifier changes, pointer motion and
// scrolling, translated into canonical events on X's thread, each with the time the server made it, and handed to the
// taps on the main thread. Raw events only watch; what a tap swallows must not reach the app, so while an enabled tap
// watches scrolling the wheel buttons are grabbed, and each turn goes on to the app only when no tap swallows it. The
// turns made with Ctrl, Alt, Super or AltGr held are grabbed as long as any tap watches scrolling at all: a trigger
// held with the wheel turned at once reaches the taps, which learn of the trigger only on the main thread. While the
// program's own grab holds the pointer, the turns reach the taps through that grab instead. A turn the main thread has
// not decided on within the grab watchdog's patience goes on to the app. Pointer motion cannot be taken back once X has
// delivered it; a trackpad spin keeps it away at the device (the touchpad's evdev grab).
class X11EventTapService final : public EventTapService {
public:
    // `canReadTouchpad` answers whether a touchpad's event device can be opened (the Input Monitoring question).
    X11EventTapService(std::shared_ptr<X11Connection> connection, std::shared_ptr<Scheduler> scheduler,
                       std::shared_ptr<X11SyntheticEventLedger> ledger, std::function<bool()> canReadTouchpad);
    ~X11EventTapService() override;
    X11EventTapService(const X11EventTapService&) = delete;
    X11EventTapService& operator=(const X11EventTapService&) = delete;

    // Watching and filtering input needs XInput2 2.2 (raw events, grabs) and XTest (replaying and marking).
    bool isAccessibilityTrusted(bool prompt) override;
    bool isInputMonitoringGranted() override;
    // Nothing to ask on X: the answer is whether the device can be read.
    bool requestInputMonitoring() override;
    // Nothing when the server lacks XInput2 2.2 or XTest.
    std::unique_ptr<EventTapPort> createTap(std::uint64_t eventMask, Callback callback) override;
    // Asks the server, without waiting: its answer comes in order with the input.
    void afterInputSoFar(std::function<void(double at)> then) override;

    // Whether every turn of the wheel is grabbed right now (an enabled tap watches scrolling and no other client
    // holds the wheel).
    bool isWheelGrabbed() const;

private:
    struct Core;
    class Port;

    std::shared_ptr<Core> core_;
    std::function<bool()> canReadTouchpad_;
};

} // namespace orvane::linux_platform
