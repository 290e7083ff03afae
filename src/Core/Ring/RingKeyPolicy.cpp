#include "Core/Ring/RingKeyPolicy.hpp"

#include "Platform/EventTap.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

constexpr std::uint64_t kModifierFlags =
    event_flags::shift | event_flags::control | event_flags::option | event_flags::command;

std::uint64_t allowedModifiers(std::optional<TriggerModifier> trigger) {
    if (!trigger) return 0;
    switch (*trigger) {
    case TriggerModifier::fn: return event_flags::secondaryFn;
    case TriggerModifier::rightCommand: return event_flags::command;
    case TriggerModifier::rightOption: return event_flags::option;
    case TriggerModifier::controlOption: return event_flags::control | event_flags::option;
    case TriggerModifier::controlCommand: return event_flags::control | event_flags::command;
    case TriggerModifier::option: return event_flags::option;
    }
    return 0;
}

// The right-hand triggers must be held on the right: the left key of the pair is another chord.
bool deviceSideMatches(std::optional<TriggerModifier> trigger, std::uint64_t flags) {
    constexpr std::uint64_t leftCommandDevice = 0x08;
    constexpr std::uint64_t leftOptionDevice = 0x20;
    if (trigger == TriggerModifier::rightCommand)
        return (flags & (leftCommandDevice | event_flags::rightCommandDevice)) == event_flags::rightCommandDevice;
    if (trigger == TriggerModifier::rightOption)
        return (flags & (leftOptionDevice | event_flags::rightOptionDevice)) == event_flags::rightOptionDevice;
    return true;
}

// The device bit the trigger asks for besides its modifiers: the right-hand key of a pair.
std::uint64_t allowedSide(std::optional<TriggerModifier> trigger) {
    if (trigger == TriggerModifier::rightCommand) return event_flags::rightCommandDevice;
    if (trigger == TriggerModifier::rightOption) return event_flags::rightOptionDevice;
    return 0;
}

std::optional<int> digit(std::int64_t keyCode) {
    switch (keyCode) {
    case 18: return 1;
    case 19: return 2;
    case 20: return 3;
    case 21: return 4;
    case 23: return 5;
    case 22: return 6;
    case 26: return 7;
    case 28: return 8;
    default: return std::nullopt;
    }
}

} // namespace

std::optional<double> RingKeyPolicy::turnDetents(std::int64_t keyCode) {
    switch (keyCode) {
    case 126: // up
    case 124: // right
    case 116: // page up
    case 119: // end
        return 1.0;
    case 125: // down
    case 123: // left
    case 121: // page down
    case 115: // home
        return -1.0;
    default: return std::nullopt;
    }
}

std::optional<RingSessionEvent> RingKeyPolicy::event(std::int64_t keyCode, std::uint64_t flags,
                                                     std::optional<TriggerModifier> trigger, bool isOpen,
                                                     std::uint64_t heldOver) {
    if (!isOpen) return std::nullopt;
    flags &= ~(heldOver & kModifierFlags);
    const auto turn = turnDetents(keyCode);
    std::uint64_t allowed = allowedModifiers(trigger);
    std::uint64_t held = 0;
    if (turn) {
        // Arrow and page keys carry the Function flag by themselves, so it says nothing about the trigger.
        held = flags & kModifierFlags;
        if (trigger == TriggerModifier::fn) allowed = 0;
    } else {
        held = flags & (kModifierFlags | event_flags::secondaryFn);
    }
    if (held != 0 && (held != allowed || !deviceSideMatches(trigger, flags))) return std::nullopt;

    if (keyCode == 53) return RingSessionEvent::escape();
    if (turn) return RingSessionEvent::wheel(*turn);
    if (const auto n = digit(keyCode)) return RingSessionEvent::number(*n);
    switch (keyCode) {
    case 36:
    case 76: return RingSessionEvent::release();
    case 48: return RingSessionEvent::nextRing();
    case 49: return RingSessionEvent::press();
    default: return std::nullopt;
    }
}

std::vector<KeyCombination> RingKeyPolicy::takenKeys(std::optional<TriggerModifier> trigger, bool numberKeys,
                                                     std::uint64_t heldOver) {
    // Every set of modifiers `event` can allow: none, the trigger's (on its side of a pair), and either with Fn, which
    // the turn keys carry by themselves; each with any of the modifiers held over.
    const std::uint64_t triggerHeld = allowedModifiers(trigger) | allowedSide(trigger);
    heldOver &= kModifierFlags;
    std::vector<std::uint64_t> sets;
    for (std::uint64_t over = heldOver;; over = (over - 1) & heldOver) { // every subset of them
        for (const std::uint64_t set : {std::uint64_t{0}, triggerHeld}) {
            sets.push_back(set | over);
            sets.push_back(set | over | event_flags::secondaryFn);
        }
        if (over == 0) break;
    }
    std::vector<KeyCombination> keys;
    for (std::uint16_t key = 0; key < 128; ++key) { // every key code
        for (const std::uint64_t held : sets) {
            const KeyCombination combination{key, held};
            const auto taken = event(key, held, trigger, true, heldOver);
            if (!taken || (!numberKeys && std::holds_alternative<RingSessionEvent::Number>(taken->value())) ||
                std::find(keys.begin(), keys.end(), combination) != keys.end())
                continue;
            keys.push_back(combination);
        }
    }
    return keys;
}

bool RingKeyPolicy::allowsRepeat(const RingSessionEvent& event) {
    return std::holds_alternative<RingSessionEvent::Wheel>(event.value());
}

bool RingKeyPolicy::latches(double heldFor, bool isTurnPinned) {
    return !isTurnPinned && std::isfinite(heldFor) && heldFor >= 0 && heldFor < tapLatchDuration;
}

double RingKeyPolicy::keysWaitFor(std::optional<TriggerModifier> openingTrigger, std::optional<double> fnHeldFor) {
    if (openingTrigger != TriggerModifier::fn || !fnHeldFor) return 0;
    // A time that makes no sense waits the whole window: the keys stay the app's rather than run a slot.
    if (!(*fnHeldFor >= 0)) return shortcutWindow;
    return std::max(0.0, shortcutWindow - *fnHeldFor);
}

bool RingKeyPolicy::typingVetoesOpen(bool isCoolingDown, bool fromHotkey) { return isCoolingDown && !fromHotkey; }

std::optional<TriggerModifier> RingKeyPolicy::openingTrigger(SpinTriggerSource source, TriggerModifier configured) {
    switch (source) {
    case SpinTriggerSource::modifierTrackpadSpin:
    case SpinTriggerSource::modifierMouseWheel: return configured;
    case SpinTriggerSource::cornerThumbSpin:
    case SpinTriggerSource::inWindowPlayground: return std::nullopt;
    }
    return std::nullopt;
}

bool RingKeyPolicy::matches(const std::optional<KeyChord>& chord, std::int64_t keyCode, std::uint64_t flags) {
    if (!chord || chord->keyCode != keyCode) return false;
    KeyChord::Modifiers held;
    if (flags & event_flags::command) held = held | KeyChord::Modifiers::command;
    if (flags & event_flags::shift) held = held | KeyChord::Modifiers::shift;
    if (flags & event_flags::option) held = held | KeyChord::Modifiers::option;
    if (flags & event_flags::control) held = held | KeyChord::Modifiers::control;
    return held == chord->modifiers;
}

} // namespace orvane
