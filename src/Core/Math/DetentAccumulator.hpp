#pragma once

#include "Base/Math/Point.hpp"
#include "Core/Math/CoordinateOrientation.hpp"
#include "Core/Math/DetentStep.hpp"

#include <numbers>
#include <optional>

namespace orvane {

// Turns successive finger points around a centre (or angles fed directly, for wheels) into whole detents with a
// direction, keeping the fraction of a detent not yet crossed, and estimates the angular speed. Pure computation.
class DetentAccumulator {
public:
    DetentAccumulator(Point center, double deadZoneRadius, double degreesPerDetent,
                      CoordinateOrientation orientation);

    DetentStep ingest(Point point, double timestamp);
    // Direct input turns at most this many detents per sample; a wheel notch or a scroll event carries a few.
    static constexpr double maxDirectDetentsPerSample = 100;

    // An angle turned clockwise, already converted to radians by the caller.
    DetentStep ingestDirectClockwiseRadians(double radians, double timestamp);

    void reset(std::optional<Point> center = std::nullopt);
    // Moves the centre without counting anything: the next ingest measures from currentPoint around the new centre.
    void recenter(Point center, Point currentPoint);

    // to − from, brought into −π…π.
    static double unwrappedAngleDelta(double from, double to);

    Point center() const { return center_; }
    double deadZoneRadius() const { return deadZoneRadius_; }
    double degreesPerDetent() const { return degreesPerDetent_; }
    void setDegreesPerDetent(double degrees);
    double radiansPerDetent() const;
    CoordinateOrientation orientation() const { return orientation_; }
    double maxSingleStepRadians() const { return maxSingleStepRadians_; }
    std::optional<double> lastRawAngleRadians() const { return lastRawAngleRadians_; }
    std::optional<double> lastTimestamp() const { return lastTimestamp_; }
    double remainderRadians() const { return remainderRadians_; }
    double continuousAngleRadians() const { return continuousAngleRadians_; }
    double angularVelocityRadiansPerSec() const { return angularVelocityRadiansPerSec_; }
    int totalDetents() const { return totalDetents_; }
    double velocitySmoothingAlpha() const { return velocitySmoothingAlpha_; }

private:
    int extractDetents();
    std::optional<double> angleAround(Point point) const;

    Point center_;
    double deadZoneRadius_;
    double degreesPerDetent_ = 15;
    CoordinateOrientation orientation_;
    double maxSingleStepRadians_ = 3 * std::numbers::pi / 4; // a jump past 135° between two samples is never a turn
    std::optional<double> lastRawAngleRadians_;
    std::optional<double> lastTimestamp_;
    double remainderRadians_ = 0;
    double continuousAngleRadians_ = 0;
    double angularVelocityRadiansPerSec_ = 0;
    int totalDetents_ = 0;
    double velocitySmoothingAlpha_ = 0.35;
};

} // namespace orvane
