#pragma once

#include "Core/Ring/RingOutput.hpp"

namespace orvane {

// Receives the one output of each Ring session. The session is already idle when `dispatch` runs, so an
// implementation may begin the next session from inside it.
class RingActionDispatcher {
public:
    virtual ~RingActionDispatcher() = default;
    virtual void dispatch(const RingOutput& output) = 0;
};

} // namespace orvane
