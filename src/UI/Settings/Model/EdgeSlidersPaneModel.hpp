#pragma once

#include "Core/Input/EdgeSide.hpp"
#include "Core/Store/EdgeSliderSettings.hpp"

#include <optional>
#include <string>

namespace orvane {

// What the Edge Sliders pane shows for the stored settings and the last slide: which controls work, whether the
// "Last slide" row is there, and the badge beside each rim of the drawing.
struct EdgeSlidersPaneModel {
    // The label beside one rim: live when Edge Sliders are on and the rim turns something.
    struct Badge {
        std::string text;
        bool live = false;
        friend bool operator==(const Badge&, const Badge&) = default;
    };

    bool on = false;
    // The assignment menus work only while Edge Sliders are on.
    bool menusEnabled = false;
    // The summary of the last slide, shown only while on.
    std::optional<std::string> lastSlide;
    // "Right edge" draws its divider only when the "Last slide" row follows it.
    bool rightDivider = false;
    Badge left;
    Badge right;

    static EdgeSlidersPaneModel make(const EdgeSliderSettings& settings, const std::optional<std::string>& summary);
    static Badge badge(EdgeAssignment assignment, bool active);
    // The settings with one rim given the assignment at `index` of its menu (which lists every assignment).
    static EdgeSliderSettings assigning(EdgeSliderSettings settings, EdgeSide side, int index);

    friend bool operator==(const EdgeSlidersPaneModel&, const EdgeSlidersPaneModel&) = default;
};

} // namespace orvane
