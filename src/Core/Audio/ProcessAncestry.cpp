/*
 * Walks from a process up through its parents until it meets the wanted ancestor, runs out of
 * parents or reaches the depth limit.
 */
#include "Core/Audio/ProcessAncestry.hpp"

namespace orvane {

bool processBelongsTo(std::int32_t pid, std::int32_t ancestor, const ProcessTable& processes) {
    if (pid < 2) return false;
    std::int32_t current = pid;
    for (int compared = 1;; ++compared) {
        if (current == ancestor) return true;
        // Also ends the walk should the parent links form a loop.
        if (compared == kProcessAncestryDepth) return false;
        const auto parent = processes.parentOf(current);
        if (!parent || *parent < 2) return false;
        current = *parent;
    }
}

} // namespace orvane
