#pragma once

namespace orvane::testing::x11_keys {

// X key codes of the test servers' keyboard (evdev + 8).
inline constexpr unsigned xA = 38, xT = 28, xK = 45, xLeftCtrl = 37, xLeftShift = 50, xRightCtrl = 105,
                          xCapsLock = 66, xLeftAlt = 64, xRightAlt = 108, xRightSuper = 134, xLeft = 113, xF5 = 71;

} // namespace orvane::testing::x11_keys
