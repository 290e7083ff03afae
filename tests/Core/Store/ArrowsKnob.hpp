#pragma once

#include "Core/Store/CustomKnobDefinition.hpp"

#include <optional>
#include <string>

namespace orvane::testing {

// A Custom Knob that presses the left and right arrow keys.
inline CustomKnobDefinition arrowsKnob(std::string id, std::string title = "Arrows") {
    return {std::move(id), std::move(title), "arrow.left.and.right", {123, {}}, {124, {}}, std::nullopt, std::nullopt,
            DetentSensitivity::medium};
}

} // namespace orvane::testing
