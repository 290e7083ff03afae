#pragma once

#include "Base/Math/Point.hpp"
#include "Core/Models/DetentSensitivity.hpp"
#include "Core/Models/SpinTriggerSource.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// What the test-spin pad's dial draws for the spin telemetry: a ring of detent ticks (the one the dial angle falls
// on lit), a face, a pointer at the dial angle, and the counters with the name of the running spin's source.
// Lengths are in points of a canvas with its origin at the top left and y down; an angle of 0 points straight up
// and grows clockwise.
struct RotaryDialModel {
    struct Segment {
        Point from;
        Point to;
        friend bool operator==(const Segment&, const Segment&) = default;
    };
    struct Tick {
        Segment line;
        bool highlighted = false;
    };

    // Below this many ticks the ring would look bare: it draws at least this many.
    static constexpr int minimumTicks = 12;

    Point center;
    double radius = 0;     // of the tick ring
    double faceRadius = 0; // of the face circle
    std::vector<Tick> ticks;
    Segment pointer;
    std::string sessionText; // "+7", "-3"
    std::string totalText;   // "This spin · Total +42"
    std::string sourceText;  // the running spin's source, "Spin to Feel" when none runs

    struct Inputs {
        double width = 0;
        double height = 0;
        double dialAngleRadians = 0;
        DetentSensitivity sensitivity = DetentSensitivity::medium;
        std::int64_t sessionDetents = 0;
        std::int64_t lifetimeDetents = 0;
        std::optional<SpinTriggerSource> activeSource;
    };
    static RotaryDialModel make(const Inputs& inputs);

    // The angle brought into [0, 2π).
    static double reducedAngle(double radians);
    // The tick of `count` the angle lies within half a tick spacing of (strictly), if any.
    static std::optional<int> highlightedTick(double radians, int count);
    static std::string sourceLine(std::optional<SpinTriggerSource> source);
    // The point at `distance` from `center` along `radians` (0 up, clockwise) in the y-down canvas.
    static Point along(Point center, double radians, double distance);
};

} // namespace orvane
