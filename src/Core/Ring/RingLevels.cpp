/*
 * Fills one list per slot at construction, then answers lookups with references to those lists or
 * the Ring's own slots.
 */
#include "Core/Ring/RingLevels.hpp"

namespace orvane {
namespace {

// Static storage lets a failed lookup return a reference that stays valid.
const std::vector<RingSlice> noSlices;

} // namespace

RingLevels::RingLevels(const Ring& ring) : ring_(&ring) {
    for (std::size_t slot = 0; slot < fans_.size(); ++slot) fans_[slot] = ring.slices({static_cast<int>(slot)});
}

const std::vector<RingSlice>& RingLevels::at(const std::vector<int>& path) const {
    if (path.empty()) return ring_->slots();
    if (path.size() > 1) return noSlices;
    return fan(path.front());
}

const std::vector<RingSlice>& RingLevels::fan(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(fans_.size())) return noSlices;
    return fans_[static_cast<std::size_t>(slot)];
}

} // namespace orvane
