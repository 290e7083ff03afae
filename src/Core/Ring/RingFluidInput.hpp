#pragma once

#include "Base/Math/Point.hpp"

#include <optional>

namespace orvane {

// What drives the Ring's motion: where the pointer is (relative to the centre, y up), which slot is focused, which
// group's fan is open, and whether a Knob is being turned.
struct RingFluidInput {
    struct Group {
        int parent = 0;
        int count = 0;
        std::optional<int> focus; // the focused child
        friend bool operator==(const Group&, const Group&) = default;
    };

    Point pointer;
    std::optional<int> focus;
    std::optional<Group> group;
    bool isAdjusting = false;

    friend bool operator==(const RingFluidInput&, const RingFluidInput&) = default;
};

} // namespace orvane
