#pragma once

#include <optional>
#include <vector>

namespace orvane {

// Where the focus is in a Ring: the slot indices of the open fans (at most one, since groups do not nest) and the
// focused index within `ring.slices(path)`, if any.
struct RingSelection {
    std::vector<int> path;
    std::optional<int> focused;

    bool operator==(const RingSelection&) const = default;
};

} // namespace orvane
