#pragma once

#include <cstdint>
#include <optional>

namespace orvane::linux_platform {

// The one table between the program's canonical key codes (positional virtual key codes: 0 is A, 49 Space) and
// Linux evdev key codes (KEY_A, KEY_SPACE …). X11 key codes are the evdev code plus 8.
std::optional<std::uint16_t> evdevKeyCode(std::uint16_t keyCode);

// The reverse of evdevKeyCode, for events read from the system.
std::optional<std::uint16_t> keyCodeFromEvdev(std::uint16_t evdevCode);

} // namespace orvane::linux_platform
