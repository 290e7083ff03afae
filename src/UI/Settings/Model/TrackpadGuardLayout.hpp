#pragma once

#include "Core/Math/Size.hpp"
#include "Core/Models/CornerThumbZone.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The geometry and words of the trackpad guard diagram: the trackpad seen from above, centred in the space it is
// given, with the rims where Edge Sliders start and the corners where a resting thumb arms a spin.
struct TrackpadGuardLayout {
    // A box in the diagram's own points: x to the right, y down from its top-left corner.
    struct Box {
        double x = 0, y = 0, width = 0, height = 0;
        friend bool operator==(const Box&, const Box&) = default;
    };
    // One shaded corner; corners keep their identity across zones, so a corner two zones share stays put.
    struct Corner {
        std::string id; // "tl", "bl", "tr", "br"
        bool leading = true;
        bool top = true;
        friend bool operator==(const Corner&, const Corner&) = default;
    };

    static constexpr double inset = 8;
    static constexpr double aspect = 1.62;
    static constexpr double cornerRadius = 14;

    Box pad;
    Box leftRim;
    Box rightRim;

    // The trackpad is H − 8 high and at most 1.62 times as wide, never wider than W − 8.
    static TrackpadGuardLayout make(Size space);
    static std::vector<Corner> cornerAlignments(CornerThumbZone zone);
    // The shaded box of a corner.
    Box cornerBox(const Corner& corner) const;
    // "Corner Thumb: <zone>", "Edge Slider rims on", both joined with ", ", or empty.
    static std::string accessibilityValue(std::optional<CornerThumbZone> zone, bool edges);

    friend bool operator==(const TrackpadGuardLayout&, const TrackpadGuardLayout&) = default;
};

} // namespace orvane
