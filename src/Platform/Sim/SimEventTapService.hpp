#pragma once

#include "Base/Support/Clock.hpp"
#include "Platform/EventTap.hpp"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane::sim {

// The session's input stream with its taps. A test posts events through it and switches the permissions and the
// system's refusals. Main thread only, like the real one.
class SimEventTapService final : public EventTapService {
public:
    // Input is made at the times of `clock`, unless a test says when.
    explicit SimEventTapService(std::shared_ptr<const Clock> clock);

    bool isAccessibilityTrusted(bool prompt) override;
    bool isInputMonitoringGranted() override;
    bool requestInputMonitoring() override;
    std::unique_ptr<EventTapPort> createTap(std::uint64_t eventMask, Callback callback) override;
    // Hands over what is on its way first, then answers at once.
    void afterInputSoFar(std::function<void(double at)> then) override;

    // Permissions. A prompt or request is counted; the answer stays whatever the test set.
    void setAccessibilityTrusted(bool trusted);
    void setInputMonitoringGranted(bool granted);
    int accessibilityPromptCount() const;
    int inputMonitoringRequestCount() const;

    // Faults: creating a tap that watches `watched` fails; enabling a tap leaves it disabled.
    void failTapCreation(InputEventType watched, bool fail = true);
    void refuseEnabling(bool refuse = true);

    // Sends an event down the stream, after what is on its way: through every enabled tap that watches its type, the
    // newest first, until one swallows it. Answers whether it reached the system. It was made `madeAt` (now when not
    // given): an earlier time is input that waited for a busy program.
    TapVerdict post(InputEvent event, std::optional<double> madeAt = std::nullopt);
    // An event made now that has not reached the program yet (the program is busy): it comes with the next post() or
    // afterInputSoFar().
    void postOnItsWay(InputEvent event);
    // The system switches off each enabled tap that watches `watched` and tells its callback why. Answers whether
    // there was such a tap.
    bool systemDisablesTap(InputEventType watched,
                           InputEventType reason = InputEventType::tapDisabledByTimeout);
    // The system withdraws every tap for good.
    void invalidateTaps();

    std::size_t tapCount() const;
    // Whether the live tap watching `watched` is enabled; nothing when no tap watches it.
    std::optional<bool> isTapEnabled(InputEventType watched) const;

private:
    struct Tap;
    struct State;
    class Port;

    TapVerdict handOver(const InputEvent& event);
    void handOverWhatIsOnItsWay();

    std::shared_ptr<const Clock> clock_;
    std::shared_ptr<State> state_;
};

// Events as a test posts them.
InputEvent keyDown(std::int64_t keyCode, std::uint64_t flags = 0);
InputEvent flagsChanged(std::int64_t keyCode, std::uint64_t flags);
InputEvent pointerMoved(std::uint64_t flags = 0);
InputEvent leftMouseDragged(std::uint64_t flags = 0);
// A trackpad or smooth-mouse scroll, in points.
InputEvent continuousScroll(double points, std::uint64_t flags = 0);
// One notch of a wheel, with its fractional and whole line deltas.
InputEvent wheelScroll(double fixedDelta, std::int64_t lineDelta, std::uint64_t flags = 0);

} // namespace orvane::sim
