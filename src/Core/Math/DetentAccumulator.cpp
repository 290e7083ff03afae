/*
 * Converts angle changes into whole detents, carrying the uncrossed part in a signed remainder.
 * Finger points and direct angles take separate ways in, ingest() and
 * ingestDirectClockwiseRadians(), but share the remainder, the running angle, the speed and the
 * last timestamp, and both end in extractDetents(). Only ingest() uses the last raw angle, which
 * must belong to the current centre; recenter() and reset() see to that.
 */
#include "Core/Math/DetentAccumulator.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane {
namespace {

// Speed samples are taken only from gaps in this window; a longer pause means the turn stopped.
constexpr double minSampleInterval = 0.0005;
constexpr double maxSampleInterval = 0.25;
// A first or isolated wheel notch is treated as if it took this long.
constexpr double isolatedNotchInterval = 0.05;
// Lets an angle of exactly one detent count despite rounding.
constexpr double detentTolerance = 1e-9;
// The radius reported for direct input, which has no finger position.
constexpr double directInputRadius = 0.25;

} // namespace

DetentAccumulator::DetentAccumulator(Point center, double deadZoneRadius, double degreesPerDetent,
                                     CoordinateOrientation orientation)
    : center_(center), deadZoneRadius_(std::max(deadZoneRadius, 0.0)), orientation_(orientation) {
    // Goes through the setter so that the starting value is clamped as later ones are.
    setDegreesPerDetent(degreesPerDetent);
}

// The lower bound keeps extractDetents() from dividing by zero. The remainder is kept in radians
// and not rescaled, so after a change to smaller detents the next input can count several at once.
void DetentAccumulator::setDegreesPerDetent(double degrees) { degreesPerDetent_ = std::clamp(degrees, 1.0, 90.0); }

double DetentAccumulator::radiansPerDetent() const { return degreesPerDetent_ * std::numbers::pi / 180.0; }

// Takes the short way across the ±π seam: from 3.0 to −3.0 the difference is −6.0, which becomes
// about 0.283.
double DetentAccumulator::unwrappedAngleDelta(double from, double to) {
    double delta = to - from;
    // Adding 2π to an infinite value never changes it, so the loops below would not end.
    if (!std::isfinite(delta)) return delta;
    while (delta > std::numbers::pi) delta -= 2 * std::numbers::pi;
    while (delta < -std::numbers::pi) delta += 2 * std::numbers::pi;
    return delta;
}

std::optional<double> DetentAccumulator::angleAround(Point point) const {
    if (distance(center_, point) < deadZoneRadius_) return std::nullopt;
    return std::atan2(point.y - center_.y, point.x - center_.x);
}

// With 15° detents, a remainder of 37° gives 2 and leaves 7°; −37° gives −2 and leaves −7°.
int DetentAccumulator::extractDetents() {
    // Whole detents crossed, counted at once: the remainder's magnitude shrinks towards zero, never past it.
    const double r = radiansPerDetent();
    const double whole = std::floor((std::abs(remainderRadians_) + detentTolerance) / r);
    if (whole < 1) return 0;
    const int n = static_cast<int>(remainderRadians_ > 0 ? whole : -whole);
    // The tolerance can count a detent that is a hair short; the bound at 0 keeps that from
    // leaving a remainder of the opposite sign.
    remainderRadians_ = remainderRadians_ > 0 ? std::max(remainderRadians_ - whole * r, 0.0)
                                              : std::min(remainderRadians_ + whole * r, 0.0);
    totalDetents_ += n;
    return n;
}

DetentStep DetentAccumulator::ingest(Point point, double timestamp) {
    // A broken sample would poison the remainder for the rest of the turn; it counts as no input.
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return {0, 0, continuousAngleRadians_, std::nullopt, 0, false, angularVelocityRadiansPerSec_};
    const double radius = distance(center_, point);
    if (radius < deadZoneRadius_) {
        // Near the centre a tiny movement swings the angle widely, so the next point outside only
        // sets a new starting angle. The remainder and the total survive the visit, while the
        // speed halves with each sample inside.
        lastRawAngleRadians_.reset();
        lastTimestamp_ = timestamp;
        angularVelocityRadiansPerSec_ /= 2;
        return {0, 0, continuousAngleRadians_, std::nullopt, radius, true, angularVelocityRadiansPerSec_};
    }
    const double angle = std::atan2(point.y - center_.y, point.x - center_.x);
    // Built before anything changes, so the early returns below report no turn and the previous
    // speed.
    const DetentStep unchanged{0, 0, continuousAngleRadians_, angle, radius, false, angularVelocityRadiansPerSec_};
    if (!lastRawAngleRadians_) {
        lastRawAngleRadians_ = angle;
        lastTimestamp_ = timestamp;
        return unchanged;
    }
    const double raw = unwrappedAngleDelta(*lastRawAngleRadians_, angle);
    lastRawAngleRadians_ = angle;
    // The new angle is already stored, so a rejected jump, say 140°, is skipped and the next point
    // is measured from where the finger landed.
    if (std::abs(raw) > maxSingleStepRadians_) {
        lastTimestamp_ = timestamp;
        return unchanged;
    }
    const double d = orientation_ == CoordinateOrientation::topLeftYDown ? raw : -raw;
    if (lastTimestamp_) {
        const double dt = timestamp - *lastTimestamp_;
        // A shorter or negative gap leaves the speed as it was, since dividing by it would give a
        // wild sample; the angle is still counted below.
        if (dt >= minSampleInterval && dt <= maxSampleInterval) {
            const double sample = d / dt;
            // A speed of 0 stands for no estimate yet, so the first sample is taken whole. After
            // that, a speed of 4 and a sample of 10 give 3.5 + 2.6 = 6.1.
            angularVelocityRadiansPerSec_ =
                angularVelocityRadiansPerSec_ == 0
                    ? sample
                    : sample * velocitySmoothingAlpha_ + angularVelocityRadiansPerSec_ * (1 - velocitySmoothingAlpha_);
        } else if (dt > maxSampleInterval) {
            angularVelocityRadiansPerSec_ = 0;
        }
    }
    lastTimestamp_ = timestamp;
    continuousAngleRadians_ += d;
    remainderRadians_ += d;
    const int n = extractDetents();
    return {n, d, continuousAngleRadians_, angle, radius, false, angularVelocityRadiansPerSec_};
}

// The angle is already clockwise, so the orientation plays no part. With no finger, the step
// reports the running angle as its finger angle, and the last raw angle stays untouched.
DetentStep DetentAccumulator::ingestDirectClockwiseRadians(double radians, double timestamp) {
    if (!std::isfinite(radians))
        return {0, 0, continuousAngleRadians_, continuousAngleRadians_, directInputRadius, false,
                angularVelocityRadiansPerSec_};
    // A sample of absurd size (a broken device or driver) is clamped, so the count stays small and exact.
    const double limit = maxDirectDetentsPerSample * radiansPerDetent();
    const double d = std::clamp(radians, -limit, limit);
    if (!lastTimestamp_) {
        // A single 15° notch, 0.262 rad, reads as about 5.2 rad/s.
        angularVelocityRadiansPerSec_ = d / isolatedNotchInterval;
    } else {
        const double dt = timestamp - *lastTimestamp_;
        if (dt >= minSampleInterval && dt <= maxSampleInterval) {
            angularVelocityRadiansPerSec_ =
                (d / dt) * velocitySmoothingAlpha_ + angularVelocityRadiansPerSec_ * (1 - velocitySmoothingAlpha_);
        } else if (dt > maxSampleInterval) {
            // Unlike ingest(), which drops to 0 after a pause, this notch is itself a movement and
            // gets the speed of an isolated one.
            angularVelocityRadiansPerSec_ = d / isolatedNotchInterval;
        }
    }
    lastTimestamp_ = timestamp;
    continuousAngleRadians_ += d;
    remainderRadians_ += d;
    const int n = extractDetents();
    return {n, d, continuousAngleRadians_, continuousAngleRadians_, directInputRadius, false,
            angularVelocityRadiansPerSec_};
}

// Without a centre the old one stays; detent size, dead zone and orientation are kept either way.
void DetentAccumulator::reset(std::optional<Point> center) {
    if (center) center_ = *center;
    lastRawAngleRadians_.reset();
    lastTimestamp_.reset();
    remainderRadians_ = 0;
    continuousAngleRadians_ = 0;
    angularVelocityRadiansPerSec_ = 0;
    totalDetents_ = 0;
}

void DetentAccumulator::recenter(Point center, Point currentPoint) {
    center_ = center;
    // An angle kept from the old centre would make the shift look like a turn. If the point lies
    // in the new dead zone this becomes empty, and the next ingest() outside it only sets the
    // starting angle. Remainder, totals and speed carry on.
    lastRawAngleRadians_ = angleAround(currentPoint);
}

} // namespace orvane
