#pragma once

#include "Core/Actions/ActionOutcome.hpp"
#include "Core/Ring/Ring.hpp"
#include "Core/Ring/RingAction.hpp"
#include "Platform/Workspace.hpp"

#include <optional>

namespace orvane {

// Everything that happens to a Ring's Action slices outside the Ring itself: their live statuses when the Ring
// opens and refreshes, running one when it fires, and the end of the session. Main thread only.
class ActionPerforming {
public:
    virtual ~ActionPerforming() = default;

    // Starts a session over the app in front and answers the Ring with every Action slice's live status.
    virtual Ring live(const Ring& ring) = 0;
    // The same over `front`, the app in front as the opening already found it (none: nullopt), so that one opening
    // asks the desktop once.
    virtual Ring liveOver(const Ring& ring, const std::optional<RunningApp>& front) {
        (void)front;
        return live(ring);
    }
    // The statuses again, within the same session.
    virtual Ring refreshActions(const Ring& ring) { return ring; }
    virtual ActionOutcome perform(const RingAction& action) = 0;
    virtual void endSession() {}
};

} // namespace orvane
