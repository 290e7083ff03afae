#pragma once

#include "Base/Math/Point.hpp"
#include "Base/Support/Signal.hpp"
#include "Platform/EventTap.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace orvane {

// A key the program holds while it captures input.
struct CapturedKey {
    std::uint16_t keyCode = 0; // canonical
    std::uint64_t flags = 0;   // event_flags bits of the modifiers held
    bool isDown = true;
    bool operator==(const CapturedKey&) const = default;
};

// A key a capture takes, typed with exactly these modifiers held: Shift, Control, Option, Command and Function
// (event_flags). A device bit among them asks for that side's key (right Command, right Option); without one, either
// key of the pair will do. The lock keys never count.
struct KeyCombination {
    std::uint16_t keyCode = 0;
    std::uint64_t modifiers = 0;
    bool operator==(const KeyCombination&) const = default;

    static constexpr std::uint64_t modifierBits = event_flags::shift | event_flags::control | event_flags::option |
                                                  event_flags::command | event_flags::secondaryFn;
    static constexpr std::uint64_t deviceBits = event_flags::rightCommandDevice | event_flags::rightOptionDevice;
    // Whether a key typed with `flags` (event_flags) is this one.
    bool matches(std::int64_t typed, std::uint64_t flags) const {
        const std::uint64_t sides = modifiers & deviceBits;
        return typed == keyCode && (flags & modifierBits) == (modifiers & modifierBits) && (flags & sides) == sides;
    }
};

// Taking input away from the apps: the Ring mouse button, everything while a Ring is open, and the pointer and
// cursor around it. Handlers run on the main thread. Main thread only.
class InputCapture {
public:
    // Answers true to take the key (or button); false hands it on to the app. A button comes with the time it went
    // down or up, `at`, in seconds of the program's clock: the time between two of its events is the time the user
    // took, however late either of them reaches the program.
    using KeyHandler = std::function<bool(const CapturedKey&)>;
    using ButtonHandler = std::function<bool(int button, bool isDown, double at)>;

    // What a capture got: another program may already hold the keyboard or the pointer; the capture goes on
    // without it. Ending the connection releases both.
    struct Capture {
        Connection release;
        bool hasKeyboard = false;
        bool hasPointer = false;
    };

    virtual ~InputCapture() = default;

    // The pointer in the model's global space; nothing when the system cannot tell.
    virtual std::optional<Point> pointerLocation() = 0;
    virtual void setCursorHidden(bool hidden) = 0;

    // Presses of a canonical mouse button (2 middle, 3 and 4 the side buttons) go to `handler` first, for as long
    // as the connection lasts; a press it takes is taken with its release. Nothing when another program holds the
    // button.
    virtual std::optional<Connection> grabButton(int button, ButtonHandler handler) = 0;
    // Every key (with `keys`) and every click (with `buttons`) comes to the program until the capture is released;
    // a device without a handler is left to the apps. With `onlyKeys`, those keys are the program's: each comes to
    // `keys`, whose answer is not asked; whatever is typed while one of them is held down comes to `keys` too, and
    // goes on to the app unless taken; every other key goes on to the app as typed. A new capture
    // replaces the live one: what it does not ask for is given back at once, what both ask for stays held without a
    // gap.
    virtual Capture capture(KeyHandler keys, ButtonHandler buttons,
                            std::optional<std::vector<KeyCombination>> onlyKeys = std::nullopt) = 0;
    // Hears, on the main thread, when the system took the live capture's grabs away before it was released (the
    // program did not answer in time): keys and clicks go to the apps again.
    [[nodiscard]] virtual Connection observeCaptureLost(std::function<void()> handler) = 0;
};

} // namespace orvane
