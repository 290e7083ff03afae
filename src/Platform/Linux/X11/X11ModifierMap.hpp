#pragma once

#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <vector>

namespace orvane::linux_platform {

// Which X modifier each key of the keyboard sets, as the server's modifier map has it when read: what a passive
// grab of a key with modifiers held has to name.
class X11ModifierMap {
public:
    // One round trip.
    static X11ModifierMap read(Display* display);

    // The X modifier bits `xKey` sets; 0 for a key that sets none.
    unsigned maskOf(unsigned xKey) const { return xKey < 256 ? masks_[xKey] : 0; }
    // The combinations of Caps Lock and Num Lock, none first: a passive grab is repeated under each, so a lock that
    // is on changes nothing.
    std::array<unsigned, 4> lockCombinations() const;
    // Every X modifier state in which exactly the modifier keys `modifiers` names are held (event_flags: Shift,
    // Control, Option, Command, Function, a device bit choosing the right-hand key of a pair). Empty when this
    // keyboard has no key for one of them.
    std::vector<unsigned> statesHolding(std::uint64_t modifiers) const;

private:
    std::array<unsigned, 256> masks_{};
    unsigned numLock_ = 0;
};

} // namespace orvane::linux_platform
