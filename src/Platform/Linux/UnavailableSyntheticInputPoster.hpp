#pragma once

#include "Platform/SyntheticInputPoster.hpp"

namespace orvane::linux_platform {

// Stands in where input cannot be posted: every post is refused.
class UnavailableSyntheticInputPoster final : public SyntheticInputPoster {
public:
    bool postKeyChord(std::uint16_t, std::uint64_t) override { return false; }
    bool postMediaKey(MediaKey) override { return false; }
    bool postKey(std::uint16_t, bool) override { return false; }
    bool postMouseButton(int, bool) override { return false; }
    bool postDrag(Point, Point) override { return false; }
};

} // namespace orvane::linux_platform
