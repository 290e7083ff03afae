#pragma once

#include "Core/Ring/Ring.hpp"

#include <array>
#include <vector>

namespace orvane {

// The slices shown at every level of one Ring (`Ring::slices` of the empty path and of each slot), built once so
// that following the pointer copies nothing. Refers to the Ring it was built from, which must outlive it.
class RingLevels {
public:
    explicit RingLevels(const Ring& ring);

    const Ring& ring() const { return *ring_; }
    // `ring().slices(path)`, without building it again.
    const std::vector<RingSlice>& at(const std::vector<int>& path) const;
    // The slices of slot `slot`'s fan; empty for a slot without one or an index that is no slot.
    const std::vector<RingSlice>& fan(int slot) const;

private:
    const Ring* ring_;
    std::array<std::vector<RingSlice>, Ring::kSlotCount> fans_;
};

} // namespace orvane
