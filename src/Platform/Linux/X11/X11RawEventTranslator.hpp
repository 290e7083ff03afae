#pragma once

#include "Platform/EventTap.hpp"
#include "Platform/Linux/X11/X11RawInput.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace orvane::linux_platform {

// Turns raw X input into the events the taps report: canonical key codes, the flags of the modifier keys held
// (raw events carry none, so the translator follows the modifier keys itself) and scroll deltas in the model's
// units and sign. One instance follows one input stream; not thread-safe.
class X11RawEventTranslator {
public:
    // Points a continuous scroll moves for one scroll increment of a smooth device.
    static constexpr double pointsPerScrollIncrement = 10;
    // What a key outside the canonical set reports: it is typing, but no key the model names.
    static constexpr std::int64_t unknownKeyCode = 0xFFFF;

    // Nothing for input the taps do not report (a key release, a button other than the wheel's).
    std::optional<InputEvent> translate(const X11RawInput& input);

    // Starts from the keys held right now (X key codes), for a tap that starts while a modifier is down.
    void resetHeldKeys(const bool (&isDown)[256]);
    // The releases of the modifier keys it follows as held that `isDown` (X key codes) shows up: keys let go while
    // their raw input did not reach the tap. Each is reported as the key's own release would have been.
    std::vector<InputEvent> releaseKeysUp(const bool (&isDown)[256]);
    std::uint64_t flags() const;
    // The flags of a key typed now, as the Ring reads them: flags(), but a left Ctrl held with Right Ctrl adds no
    // Control. Right Ctrl is the Fn key here, yet a Control key to X and every app: with it held, the left Ctrl makes
    // no other chord, and tools that hold Right Ctrl (xdotool's keydown) press the left one with it.
    std::uint64_t keyFlags() const;

private:
    std::optional<InputEvent> translateKey(const X11RawInput& input);
    std::optional<InputEvent> translateButton(const X11RawInput& input);
    InputEvent scroll(double lines, bool isContinuous) const;
    InputEvent modifierChanged(std::uint16_t keyCode) const;

    // Canonical modifier key codes 54…63 that are down, one bit each.
    std::uint32_t heldModifiers_ = 0;
    bool isLeftButtonDown_ = false;
};

} // namespace orvane::linux_platform
