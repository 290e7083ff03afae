#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace orvane {

// Event types as the program numbers them; a back-end translates its own events into these.
enum class InputEventType : std::uint32_t {
    mouseMoved = 5,
    leftMouseDragged = 6,
    keyDown = 10,
    flagsChanged = 12,
    scrollWheel = 22,
    // Not input: the system switched a tap off, because its callback was too slow or on the user's request. The
    // tap's callback receives this even though the tap is now disabled.
    tapDisabledByTimeout = 0xFFFFFFFE,
    tapDisabledByUserInput = 0xFFFFFFFF,
};

// The bit of an event mask that selects `type` (input types only).
constexpr std::uint64_t eventMaskBit(InputEventType type) {
    return std::uint64_t{1} << static_cast<std::uint32_t>(type);
}

// Modifier bits of an event's flag set. The device bits tell which physical key of a pair is down.
namespace event_flags {
inline constexpr std::uint64_t rightCommandDevice = 0x10;
inline constexpr std::uint64_t rightOptionDevice = 0x40;
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;
inline constexpr std::uint64_t command = 0x100000;
inline constexpr std::uint64_t secondaryFn = 0x800000;
} // namespace event_flags

// One event as a tap sees it. Key codes, flags and scroll deltas are the program's canonical values.
struct InputEvent {
    InputEventType type = InputEventType::mouseMoved;
    // When the input was made, in seconds of the program's clock: the time between two events is the time the user
    // took, however late either of them reaches the program.
    double at = 0;
    std::uint64_t flags = 0;
    // Whatever the poster of a synthetic event stored; the program's own events carry its marker here.
    std::int64_t sourceUserData = 0;
    // Key down and flags changed: the key that changed.
    std::int64_t keyCode = 0;
    // Scroll wheel, vertical axis. Positive scrolls the content toward its top (a notched wheel turned away from
    // the user when the system's scroll direction is not inverted), after the user's direction setting.
    bool scrollIsContinuous = false; // a trackpad or smooth mouse rather than a notched wheel
    double scrollPointDelta = 0;     // in points
    double scrollFixedDelta = 0;     // in lines, with fractions
    std::int64_t scrollLineDelta = 0; // in whole lines

    bool operator==(const InputEvent&) const = default;
};

enum class TapVerdict { pass, swallow };

// One installed tap. Destroying it removes the tap from the system.
class EventTapPort {
public:
    virtual ~EventTapPort() = default;
    virtual void setEnabled(bool enabled) = 0;
    // The system's view: a tap it has switched off reports false until enabled again.
    virtual bool isEnabled() const = 0;
    // False once the system has withdrawn the tap for good; such a tap delivers nothing and cannot be enabled.
    virtual bool isValid() const = 0;
};

// System-wide input listening, with the permissions it needs. Main thread only: callbacks run on the main thread.
class EventTapService {
public:
    using Callback = std::function<TapVerdict(const InputEvent&)>;

    virtual ~EventTapService() = default;

    // Whether the process may watch and filter other apps' input; `prompt` lets the system ask the user.
    virtual bool isAccessibilityTrusted(bool prompt) = 0;
    // Whether the process may listen to input events, and asking the user for it.
    virtual bool isInputMonitoringGranted() = 0;
    virtual bool requestInputMonitoring() = 0;

    // A tap at the head of the session's event stream for the event types in `eventMask`. It starts disabled.
    // The callback may swallow an event; it receives the tap-disabled notices whatever the mask. Nothing when the
    // system refuses the tap.
    virtual std::unique_ptr<EventTapPort> createTap(std::uint64_t eventMask, Callback callback) = 0;
    // Runs `then` on the main thread once the taps have been handed every input event the system made before this
    // call, those still on their way to the program included, with the time it runs at on the events' clock (as
    // InputEvent::at has it): what the input did up to then is known. Nothing waits for it meanwhile. Never runs
    // where no tap can be made: no input comes there.
    virtual void afterInputSoFar(std::function<void(double at)> then) = 0;
};

} // namespace orvane
