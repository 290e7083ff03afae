#pragma once

#include "Base/Support/Json.hpp"
#include "Core/Input/EdgeSide.hpp"
#include "Core/Models/EdgeAssignment.hpp"

#include <set>

namespace orvane {

// The Edge Slider switch and what each trackpad rim controls.
struct EdgeSliderSettings {
    bool enabled = false;
    EdgeAssignment left = EdgeAssignment::brightness;
    EdgeAssignment right = EdgeAssignment::volume;

    // The side's assignment while Edge Sliders are on; off for both sides while they are off.
    EdgeAssignment assignment(EdgeSide side) const;
    // The sides whose assignment is live: none while Edge Sliders are off.
    std::set<EdgeSide> liveSides() const;

    // {"enabled", "left", "right"}, all three required when read; json::DecodeError otherwise.
    json::Json toJson() const;
    static EdgeSliderSettings fromJson(const json::Json& value);

    bool operator==(const EdgeSliderSettings&) const = default;
};

} // namespace orvane
