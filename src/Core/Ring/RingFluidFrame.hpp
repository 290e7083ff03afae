#pragma once

#include "Base/Math/Point.hpp"
#include "Base/Math/Size.hpp"
#include "Core/Ring/RingRim.hpp"

#include <array>
#include <optional>
#include <vector>

namespace orvane {

// One fan droplet as the views draw it. Positions are relative to the Ring's centre, y down.
struct RingFluidDroplet {
    int index = 0;
    Point center;
    double diameter = 0;
    double stretch = 0; // 0 round; positive longer along `axis`, thinner across it
    double axis = 0;    // radians, y-down convention
    double opacity = 0;

    friend bool operator==(const RingFluidDroplet&, const RingFluidDroplet&) = default;
};

// Everything the Ring views need to draw one step of the Ring's motion. The default value is the Ring at rest.
struct RingFluidFrame {
    RingRim::Samples rim{}; // radial displacement of the outer edge, points
    double opacity = 1;
    double scale = 1;
    Size lean;                        // whole-Ring offset, y down
    std::array<double, 8> push{};     // radial offset of each slot
    std::array<double, 8> grow{1, 1, 1, 1, 1, 1, 1, 1}; // scale of each slot
    double arcAngle = 0;              // the lit arc's direction (unwrapped)
    double aimAngle = 0;              // the rim bulge's direction
    double glow = 0;                  // the lit arc's brightness, 0…1
    double hubTilt = 0;
    double flash = 0;
    std::optional<int> group;         // the slot whose fan is out
    std::vector<RingFluidDroplet> droplets;
    int pool = 0;
    double lift = 0;                  // points the Ring sits low while rising into place
    double reveal = 1;                // how much of the Ring is unfolded, 0…1

    static RingFluidFrame rest() { return {}; }
    double rimAt(double angle) const { return RingRim::sample(rim, angle); }

    friend bool operator==(const RingFluidFrame&, const RingFluidFrame&) = default;
};

} // namespace orvane
