#pragma once

#include "Core/Input/TouchFrame.hpp"

#include <initializer_list>

namespace orvane::testing {

// A finger for scripted frames; fingertips default to a major axis of 10.
inline TouchPoint touch(int id, double x, double y, float majorAxis = 10) { return {id, {x, y}, majorAxis, false}; }

inline TouchFrame frame(std::initializer_list<TouchPoint> touches, double timestamp = 0) {
    return {std::vector<TouchPoint>(touches), timestamp};
}

} // namespace orvane::testing
