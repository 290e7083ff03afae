/*
 * Answers whether the chosen trigger modifier is held, from the flags of the latest event and from
 * remembered down states for Fn, right Command and right Option. Events of modifier keys go
 * through handleFlagsChanged, which can set or clear those states; syncWithEventFlags, used for
 * other events, can only clear them. isActive then asks for both the remembered state and the flag
 * where one particular key is meant, and for flags alone in the other cases.
 */
#include "Core/Input/ModifierStateTracker.hpp"

#include "Platform/EventTap.hpp"
#include "Platform/ModifierKeyCodes.hpp"

namespace orvane {

namespace {
bool has(std::uint64_t flags, std::uint64_t flag) { return (flags & flag) != 0; }

// A right-hand key's state: gone with its flag; set by its device bit; else the key's own event toggles it, which
// is how a release arrives while the left key of the pair still holds the flag.
bool rightKeyDown(bool wasDown, std::uint64_t flags, std::uint64_t flag, std::uint64_t deviceBit, bool isThisKey) {
    if (!has(flags, flag)) return false;
    if (has(flags, deviceBit)) return true;
    if (isThisKey) return !wasDown;
    return wasDown;
}
} // namespace

bool ModifierStateTracker::isActive(TriggerModifier trigger) const {
    using namespace event_flags;
    const auto flags = latestFlags;
    switch (trigger) {
    case TriggerModifier::fn:
        return isPhysicalFnDown && has(flags, secondaryFn);
    case TriggerModifier::rightCommand:
        return isRightCommandDown && has(flags, command);
    case TriggerModifier::rightOption:
        return isRightOptionDown && has(flags, option);
    case TriggerModifier::controlOption:
        return has(flags, control) && has(flags, option);
    case TriggerModifier::controlCommand:
        return has(flags, control) && has(flags, command);
    case TriggerModifier::option:
        // Command or Control held as well rules this out, so Control with Option satisfies
        // controlOption and not this case.
        return has(flags, option) && !has(flags, command) && !has(flags, control);
    }
    return false;
}

void ModifierStateTracker::handleFlagsChanged(std::int64_t keyCode, std::uint64_t flags) {
    using namespace modifier_key_codes;
    latestFlags = flags;
    const bool fnFlag = has(flags, event_flags::secondaryFn);
    // An event of another key may clear the state but not set it, since the Fn flag on it does not
    // prove that the Fn key is down.
    if (keyCode == globe || keyCode == fn) {
        isPhysicalFnDown = fnFlag;
    } else if (!fnFlag) {
        isPhysicalFnDown = false;
    }
    isRightCommandDown = rightKeyDown(isRightCommandDown, flags, event_flags::command,
                                      event_flags::rightCommandDevice, keyCode == rightCommand);
    isRightOptionDown = rightKeyDown(isRightOptionDown, flags, event_flags::option,
                                     event_flags::rightOptionDevice, keyCode == rightOption);
}

void ModifierStateTracker::syncWithEventFlags(std::uint64_t flags) {
    latestFlags = flags;
    // A flag that is set teaches nothing here, because it does not say which key of a pair holds
    // it.
    if (!has(flags, event_flags::secondaryFn)) isPhysicalFnDown = false;
    if (!has(flags, event_flags::command)) isRightCommandDown = false;
    if (!has(flags, event_flags::option)) isRightOptionDown = false;
}

} // namespace orvane
