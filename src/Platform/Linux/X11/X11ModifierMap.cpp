#include "Platform/Linux/X11/X11ModifierMap.hpp"

#include "Platform/EventTap.hpp"
#include "Platform/Linux/X11/X11KeyTranslation.hpp"
#include "Platform/ModifierKeyCodes.hpp"

#include <X11/keysym.h>

#include <algorithm>

namespace orvane::linux_platform {
namespace {

constexpr std::uint64_t kModifierBits[] = {event_flags::shift, event_flags::control, event_flags::option,
                                           event_flags::command, event_flags::secondaryFn};

// The device bit that picks one key of the pair `modifier` belongs to.
std::uint64_t sideOf(std::uint64_t modifier) {
    if (modifier == event_flags::command) return event_flags::rightCommandDevice;
    if (modifier == event_flags::option) return event_flags::rightOptionDevice;
    return 0;
}

} // namespace

X11ModifierMap X11ModifierMap::read(Display* display) {
    X11ModifierMap map;
    XModifierKeymap* keymap = XGetModifierMapping(display);
    if (!keymap) return map;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int k = 0; k < keymap->max_keypermod; ++k) {
            const unsigned key = keymap->modifiermap[modifier * keymap->max_keypermod + k];
            if (key != 0 && key < 256) map.masks_[key] |= 1u << modifier;
        }
    }
    XFreeModifiermap(keymap);
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    map.numLock_ = numLock != 0 ? map.masks_[numLock] : 0;
    return map;
}

std::array<unsigned, 4> X11ModifierMap::lockCombinations() const {
    return {0, LockMask, numLock_, LockMask | numLock_};
}

std::vector<unsigned> X11ModifierMap::statesHolding(std::uint64_t modifiers) const {
    std::vector<unsigned> states{0};
    for (const std::uint64_t modifier : kModifierBits) {
        if (!(modifiers & modifier)) continue;
        const std::uint64_t side = modifiers & sideOf(modifier);
        // What each key that holds this modifier sets.
        std::vector<unsigned> keyMasks;
        for (std::int64_t key = modifier_key_codes::rightCommand; key <= modifier_key_codes::fn; ++key) {
            const std::uint64_t flags = X11KeyTranslation::modifierFlags(static_cast<std::uint16_t>(key));
            if ((flags & ~(event_flags::rightCommandDevice | event_flags::rightOptionDevice)) != modifier) continue;
            if (side && !(flags & side)) continue;
            const auto xKey = X11KeyTranslation::xKeyCode(static_cast<std::uint16_t>(key));
            if (const unsigned mask = xKey ? maskOf(*xKey) : 0; mask != 0) keyMasks.push_back(mask);
        }
        if (keyMasks.empty()) return {};
        std::vector<unsigned> next;
        for (const unsigned state : states) {
            for (const unsigned mask : keyMasks) next.push_back(state | mask);
        }
        states = std::move(next);
    }
    std::sort(states.begin(), states.end());
    states.erase(std::unique(states.begin(), states.end()), states.end());
    return states;
}

} // namespace orvane::linux_platform
