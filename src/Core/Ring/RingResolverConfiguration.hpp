#pragma once

#include "Base/Math/Point.hpp"
#include "Core/Ring/RingDeadZone.hpp"

namespace orvane {

// The geometry of one Ring: where nothing is selected, where the hub ends, where a slot's fan begins, how sticky the
// focus is at sector borders, and where the children of an open fan sit (the Ring views draw them there).
class RingResolverConfiguration {
public:
    // Throws std::invalid_argument when the values are outside what the geometry supports: finite radii with
    // dead zone ≤ hub < outer, 0 ≤ hysteresis < π/8, 0 < fan angle ≤ π. Those are fixed by whoever builds the Ring,
    // never by input, so a violation is a programming error caught at construction.
    RingResolverConfiguration(RingDeadZone deadZone, double hubRadius, double outerRadius, double hysteresis,
                              double fanAngle);

    RingDeadZone deadZone() const { return deadZone_; }
    // The dead zone's radius in points.
    double deadZoneRadius() const { return deadZoneRadius_; }
    double hubRadius() const { return hubRadius_; }
    double outerRadius() const { return outerRadius_; }
    double hysteresis() const { return hysteresis_; }
    double fanAngle() const { return fanAngle_; }

    static constexpr double childDiameter = 60.0;
    static constexpr double childHoverScale = 1.1;
    static constexpr double canvasDiameter = 680.0;

    // Direction (radians clockwise from up) of child `index` of `count` in the fan of slot `parent`.
    // Requires 0 ≤ parent ≤ 7, 1 ≤ count ≤ 8, 0 ≤ index < count.
    double childAngle(int parent, int index, int count) const;
    // Distance of a fan's children from the Ring's centre, far enough apart that hovered neighbours never touch.
    double childRadius(int count) const;
    // Offset of a child's centre from the Ring's centre (y up).
    Point childCenter(int parent, int index, int count) const;

    friend bool operator==(const RingResolverConfiguration&, const RingResolverConfiguration&) = default;

private:
    RingDeadZone deadZone_;
    double deadZoneRadius_;
    double hubRadius_;
    double outerRadius_;
    double hysteresis_;
    double fanAngle_;
};

} // namespace orvane
