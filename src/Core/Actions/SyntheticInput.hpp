#pragma once

#include <cstdint>

namespace orvane {

// Input events the program posts itself.
struct SyntheticInput {
    // Written into the source user-data field of every key, media-key and mouse event the program posts, so that
    // its own event taps pass them through untouched; the same four bytes ("ORVN") sign the toggle hot key.
    static constexpr std::int64_t marker = 0x4F52564E;
};

} // namespace orvane
