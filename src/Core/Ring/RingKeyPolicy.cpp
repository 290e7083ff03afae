#include "Core/Ring/RingKeyPolicy.hpp"

#include "Platform/EventTap.hpp"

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
                                                     std::optional<TriggerModifier> trigger, bool isOpen) {
    if (!isOpen) return std::nullopt;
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

std::vector<KeyCombination> RingKeyPolicy::takenKeys(std::optional<TriggerModifier> trigger, bool numberKeys) {
    constexpr std::uint16_t turnKeys[] = {126, 124, 116, 119, 125, 123, 121, 115};
    constexpr std::uint16_t digits[] = {18, 19, 20, 21, 23, 22, 26, 28};
    constexpr std::uint16_t others[] = {53, 36, 76, 48, 49};
    const std::uint64_t allowed = allowedModifiers(trigger);
    std::vector<std::uint64_t> held{0};
    if (allowed != 0) held.push_back(allowed | allowedSide(trigger));
    // The turn keys carry the Function flag by themselves, so Fn held or not, they are the same key; with the Fn
    // trigger no other modifier is allowed for them.
    std::vector<std::uint64_t> turnHeld{0, event_flags::secondaryFn};
    if (allowed != 0 && trigger != TriggerModifier::fn) {
        turnHeld.push_back(held.back());
        turnHeld.push_back(held.back() | event_flags::secondaryFn);
    }
    std::vector<KeyCombination> keys;
    const auto add = [&keys](std::uint16_t key, const std::vector<std::uint64_t>& sets) {
        for (const std::uint64_t modifiers : sets) keys.push_back({key, modifiers});
    };
    for (const std::uint16_t key : turnKeys) add(key, turnHeld);
    for (const std::uint16_t key : others) add(key, held);
    if (numberKeys) {
        for (const std::uint16_t key : digits) add(key, held);
    }
    return keys;
}

bool RingKeyPolicy::allowsRepeat(const RingSessionEvent& event) {
    return std::holds_alternative<RingSessionEvent::Wheel>(event.value());
}

bool RingKeyPolicy::latches(double heldFor, bool isTurnPinned) {
    return !isTurnPinned && std::isfinite(heldFor) && heldFor >= 0 && heldFor < tapLatchDuration;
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
