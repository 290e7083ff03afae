#pragma once

#include <cstdint>
#include <string>

namespace orvane {

// Dims whole displays through their outputs' colour ramps: the screen itself turns darker, with no window over it.
// The ramps found at the first change are given back exactly. Main thread only; no call waits on the display
// server, the ramps may change a moment after it returns.
class DisplayGamma {
public:
    virtual ~DisplayGamma() = default;
    // Empty when ramps can be changed; otherwise why not.
    virtual std::string unavailableReason() const = 0;
    // Scales the display's ramps as found to `level` (1 as found … 0 black); 1 puts back the ramps as found.
    // False when the display is known to have no ramp to change.
    virtual bool setLevel(std::uint32_t display, double level) = 0;
    // Puts back every ramp changed, as found.
    virtual void restore() = 0;
};

} // namespace orvane
