#include "Platform/Linux/X11/X11KeyTranslation.hpp"

#include "Platform/EventTap.hpp"
#include "Platform/HotkeyService.hpp"
#include "Platform/Linux/Keyboard/EvdevKeyCodes.hpp"
#include "Platform/ModifierKeyCodes.hpp"

#include <X11/X.h>
#include <X11/XF86keysym.h>
#include <linux/input-event-codes.h>

#include <array>

namespace orvane::linux_platform {
namespace {

constexpr unsigned xOffset = 8;

unsigned fromEvdev(unsigned evdev) { return evdev + xOffset; }

} // namespace

std::optional<std::uint16_t> X11KeyTranslation::keyCodeFromX(unsigned xKeyCode) {
    if (xKeyCode < xOffset || xKeyCode > 0xFFFF) return std::nullopt;
    const auto evdev = static_cast<std::uint16_t>(xKeyCode - xOffset);
    // Linux keyboards report no Fn key; Right Ctrl stands in for it.
    if (evdev == KEY_RIGHTCTRL) return static_cast<std::uint16_t>(modifier_key_codes::fn);
    return keyCodeFromEvdev(evdev);
}

std::optional<unsigned> X11KeyTranslation::xKeyCode(std::uint16_t keyCode) {
    if (keyCode == modifier_key_codes::fn) return fromEvdev(KEY_RIGHTCTRL);
    // Right Ctrl is taken by Fn; right Control has no key of its own here.
    if (keyCode == modifier_key_codes::rightControl) return std::nullopt;
    const auto evdev = evdevKeyCode(keyCode);
    if (!evdev) return std::nullopt;
    return fromEvdev(*evdev);
}

std::uint64_t X11KeyTranslation::modifierFlags(std::uint16_t keyCode) {
    namespace keys = modifier_key_codes;
    switch (keyCode) {
    case keys::command: return event_flags::command;
    case keys::rightCommand: return event_flags::command | event_flags::rightCommandDevice;
    case keys::shift:
    case keys::rightShift: return event_flags::shift;
    case keys::option: return event_flags::option;
    case keys::rightOption: return event_flags::option | event_flags::rightOptionDevice;
    case keys::control: return event_flags::control;
    case keys::fn: return event_flags::secondaryFn;
    default: return 0;
    }
}

bool X11KeyTranslation::carriesFunctionFlag(std::uint16_t keyCode) {
    // Arrows, Home, End, Page Up/Down, Insert, forward Delete and F1…F20.
    static constexpr std::array<std::uint16_t, 30> keys{123, 124, 125, 126, 115, 119, 116, 121, 114, 117,
                                                       122, 120, 99,  118, 96,  97,  98,  100, 101, 109,
                                                       103, 111, 105, 107, 113, 106, 64,  79,  80,  90};
    for (const auto key : keys) {
        if (key == keyCode) return true;
    }
    return false;
}

std::vector<unsigned> X11KeyTranslation::xModifierKeyCodes(std::uint64_t flags) {
    std::vector<unsigned> keys;
    if (flags & (event_flags::command | event_flags::control)) keys.push_back(fromEvdev(KEY_LEFTCTRL));
    if (flags & event_flags::option) keys.push_back(fromEvdev(KEY_LEFTALT));
    if (flags & event_flags::shift) keys.push_back(fromEvdev(KEY_LEFTSHIFT));
    return keys;
}

unsigned X11KeyTranslation::xModifierMask(std::uint32_t hotkeyModifiers) {
    unsigned mask = 0;
    if (hotkeyModifiers & (hotkey_modifiers::command | hotkey_modifiers::control)) mask |= ControlMask;
    if (hotkeyModifiers & hotkey_modifiers::option) mask |= Mod1Mask;
    if (hotkeyModifiers & hotkey_modifiers::shift) mask |= ShiftMask;
    return mask;
}

std::optional<unsigned> X11KeyTranslation::xButton(int button) {
    static constexpr std::array<unsigned, 5> buttons{1, 3, 2, 8, 9};
    if (button < 0 || button >= static_cast<int>(buttons.size())) return std::nullopt;
    return buttons[static_cast<std::size_t>(button)];
}

unsigned long X11KeyTranslation::mediaKeySymbol(MediaKey key) {
    if (key == MediaKey::next) return XF86XK_AudioNext;
    if (key == MediaKey::previous) return XF86XK_AudioPrev;
    return XF86XK_AudioPlay;
}

std::optional<int> X11KeyTranslation::buttonFromX(unsigned xButton) {
    for (int button = 0; button < 5; ++button) {
        if (X11KeyTranslation::xButton(button) == xButton) return button;
    }
    return std::nullopt;
}

void X11KeyTranslation::keysDown(const char (&keymap)[32], bool (&isDown)[256]) {
    for (unsigned key = 0; key < 256; ++key) isDown[key] = (keymap[key / 8] >> (key % 8)) & 1;
}

} // namespace orvane::linux_platform
