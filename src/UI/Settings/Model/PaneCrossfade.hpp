#pragma once

#include "UI/Settings/Model/EaseOutMotion.hpp"
#include "UI/Settings/Model/OrvaneMotion.hpp"

namespace orvane {

// The workspace's crossfade when another pane is shown: the old pane lies over the new one and fades out on the
// kit's crossfade ease-out, so the two blend as one crossfade. Under Reduce Motion the new pane is there at once.
// A switch during a fade starts a fresh one from the pane shown then.
class PaneCrossfade {
public:
    void start(double now, bool reduceMotion) {
        fade_.moveTo(1, now, false);
        fade_.moveTo(0, now, !reduceMotion);
    }
    // How opaque the old pane is drawn at `now`; 0 when the fade is over.
    double outgoing(double now) const { return fade_.value(now); }
    bool isRunning(double now) const { return fade_.isMoving(now); }

private:
    EaseOutMotion fade_{OrvaneMotion::crossfadeSeconds};
};

} // namespace orvane
