#pragma once

#include "Core/Models/SpinTriggerSource.hpp"
#include "Core/Models/TriggerModifier.hpp"
#include "Core/Ring/KeyChord.hpp"
#include "Core/Ring/RingSessionEvent.hpp"
#include "Platform/InputCapture.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace orvane {

// What a key means while a Ring is open, and the timing rules of the trigger key. Key codes and flags are the
// program's canonical values (see Platform/EventTap.hpp).
class RingKeyPolicy {
public:
    // How long the Fn trigger must be held before a Ring opens.
    static constexpr double fnHoldDelay = 0.12;
    // A shorter hold of the Ring's trigger (without a pinned turn) leaves the Ring open: a tap latches it.
    static constexpr double tapLatchDuration = 0.25;
    // A key typed this soon after the Fn key went down is a shortcut typed with it held, not an answer to the Ring:
    // the Fn key is Right Ctrl on the keyboards this program runs with. An average typist's keys follow each other
    // within 0.2–0.28 s, a chord's key included; the Ring, shown from `fnHoldDelay` on, takes a visual reaction
    // (about 0.23 s) before a key can answer it.
    static constexpr double shortcutWindow = 0.35;

    // Only the Fn key opens the Ring held alone, and only when it is the chosen trigger: otherwise it is the user's
    // own modifier.
    static bool opensOnHold(TriggerModifier configured) { return configured == TriggerModifier::fn; }
    // How long a Ring that just opened leaves the keys to the app: until `shortcutWindow` after the Fn key went down,
    // for a Ring the held Fn key opened (`fnHeldFor`, seconds since it went down); no time for any other Ring.
    static double keysWaitFor(std::optional<TriggerModifier> openingTrigger, std::optional<double> fnHeldFor);

    // The detents a turn key dials: arrows and the page keys, or nothing for any other key.
    static std::optional<double> turnDetents(std::int64_t keyCode);

    // The session event of a key press while the Ring is open, or none (the key is not the Ring's, or a modifier is
    // held that the trigger does not allow). `heldOver` (event flags) are the modifiers of the hot key that opened
    // the Ring: the user may still hold any of them, and they change nothing.
    static std::optional<RingSessionEvent> event(std::int64_t keyCode, std::uint64_t flags,
                                                 std::optional<TriggerModifier> trigger, bool isOpen,
                                                 std::uint64_t heldOver = 0);
    // Every key `event` gives an event for, with each set of modifiers it allows: what an open Ring takes from the
    // app. The digits only while they pick directions.
    static std::vector<KeyCombination> takenKeys(std::optional<TriggerModifier> trigger, bool numberKeys,
                                                 std::uint64_t heldOver = 0);
    // Only turns repeat; every other auto-repeated key is swallowed.
    static bool allowsRepeat(const RingSessionEvent& event);
    static bool latches(double heldFor, bool isTurnPinned);
    static bool typingVetoesOpen(bool isCoolingDown, bool fromHotkey);
    // The trigger key that must stay held for a Ring opened by this source; none when nothing is held.
    static std::optional<TriggerModifier> openingTrigger(SpinTriggerSource source, TriggerModifier configured);
    // Whether a key press is exactly the chord: same key, and the same modifiers, no more and no fewer.
    static bool matches(const std::optional<KeyChord>& chord, std::int64_t keyCode, std::uint64_t flags);
};

} // namespace orvane
