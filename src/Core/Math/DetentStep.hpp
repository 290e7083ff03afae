#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvane {

// What one input to a DetentAccumulator produced.
struct DetentStep {
    int detentsDelta = 0; // positive clockwise
    double clockwiseAngleDeltaRadians = 0;
    double continuousAngleRadians = 0;
    std::optional<double> currentFingerAngleRadians; // mathematical angle, −π…π; absent inside the dead zone
    double radius = 0;
    bool isInsideDeadZone = false;
    double angularVelocityRadiansPerSec = 0;

    friend bool operator==(const DetentStep&, const DetentStep&) = default;

    // 18 rad/s counts as full speed.
    double normalizedSpeed() const { return std::clamp(std::abs(angularVelocityRadiansPerSec) / 18.0, 0.0, 1.0); }
};

} // namespace orvane
