#pragma once

#include "Platform/SyntheticInputPoster.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace orvane::linux_platform {

// The X side of the canonical key codes, built on the one evdev table (an X key code is the evdev code plus 8),
// with the trigger keys of a Linux keyboard: Right Ctrl is the Fn key (it reports as code 63 with the Function flag,
// never as Control), Right Super is right Command, Right Alt is right Option.
struct X11KeyTranslation {
    // What the taps report for an X key code; nothing for a key the canonical set lacks.
    static std::optional<std::uint16_t> keyCodeFromX(unsigned xKeyCode);
    // The X key code that posts a canonical key; nothing for a key this keyboard cannot type.
    static std::optional<unsigned> xKeyCode(std::uint16_t keyCode);

    // The event flag a modifier key holds down (device bits included), or 0 for any other key.
    static std::uint64_t modifierFlags(std::uint16_t keyCode);
    // Arrow, navigation and function keys carry the Function flag, as the model's key rules expect.
    static bool carriesFunctionFlag(std::uint16_t keyCode);

    // The keys posted to hold `flags` down: Command and Control post Ctrl, Option posts Alt.
    static std::vector<unsigned> xModifierKeyCodes(std::uint64_t flags);
    // The X modifier mask of hot-key modifier bits, by the same rule.
    static unsigned xModifierMask(std::uint32_t hotkeyModifiers);

    // The key symbol of a media key (XF86AudioPlay …); the keyboard's map tells which key has it.
    static unsigned long mediaKeySymbol(MediaKey key);

    // X mouse buttons of the canonical buttons 0…4 (the side buttons are X's 8 and 9), and back.
    static std::optional<unsigned> xButton(int button);
    static std::optional<int> buttonFromX(unsigned xButton);

    // Unpacks XQueryKeymap's answer (one bit a key) into a table of the X key codes held down.
    static void keysDown(const char (&keymap)[32], bool (&isDown)[256]);
};

} // namespace orvane::linux_platform
