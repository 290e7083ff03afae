#pragma once

#include "Core/Models/TriggerModifier.hpp"

#include <cstdint>

namespace orvane {

// Which trigger modifier is physically held. The flag set alone cannot tell right Command from left Command, or
// the physical Fn key from arrow keys that carry the Fn flag, so the tracker also follows the keys themselves.
struct ModifierStateTracker {
    bool isPhysicalFnDown = false;
    bool isRightCommandDown = false;
    bool isRightOptionDown = false;
    std::uint64_t latestFlags = 0; // the event flags of the last event seen

    bool isActive(TriggerModifier trigger) const;
    // A modifier key went down or up.
    void handleFlagsChanged(std::int64_t keyCode, std::uint64_t flags);
    // Any other event: a modifier whose flag is gone has been released, whatever its key.
    void syncWithEventFlags(std::uint64_t flags);
    void reset() { *this = ModifierStateTracker{}; }

    bool operator==(const ModifierStateTracker&) const = default;
};

} // namespace orvane
