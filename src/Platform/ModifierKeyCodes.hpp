#pragma once

#include <cstdint>

namespace orvane::modifier_key_codes {

// The keys that only modify others. Pressing one never counts as typing.
inline constexpr std::int64_t rightCommand = 54;
inline constexpr std::int64_t command = 55;
inline constexpr std::int64_t shift = 56;
inline constexpr std::int64_t capsLock = 57;
inline constexpr std::int64_t option = 58;
inline constexpr std::int64_t control = 59;
inline constexpr std::int64_t rightShift = 60;
inline constexpr std::int64_t rightOption = 61;
inline constexpr std::int64_t rightControl = 62;
inline constexpr std::int64_t fn = 63;
inline constexpr std::int64_t globe = 179;

} // namespace orvane::modifier_key_codes
