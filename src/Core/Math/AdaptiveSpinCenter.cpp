/*
 * Fits a circle through the three newest anchors and moves a running centre estimate towards the
 * middle of it. update() filters twice: points too near the last anchor are not stored, and
 * circles that are too flat, of an unsuitable radius or centred too near the finger leave the
 * estimate alone. An anchor stays stored even when its circle is rejected, so it still shapes the
 * next ones.
 */
#include "Core/Math/AdaptiveSpinCenter.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

constexpr std::size_t maxAnchors = 8;
// Keeps the estimate away from the pad's rim, where a circle can never be completed.
constexpr double minCenterCoordinate = 0.12;
constexpr double maxCenterCoordinate = 0.88;
// A point this close to the estimate says nothing reliable about the circle.
constexpr double minDistanceFromCenter = 0.082;
constexpr double collinearLimit = 1e-5;

Point clampToPad(Point p) {
    return {std::clamp(p.x, minCenterCoordinate, maxCenterCoordinate),
            std::clamp(p.y, minCenterCoordinate, maxCenterCoordinate)};
}

} // namespace

AdaptiveSpinCenter::AdaptiveSpinCenter(Point initialCenter, double minAnchorSpacing, double blendFactor,
                                       RadiusRange validRadiusRange)
    : center_(initialCenter),
      minAnchorSpacing_(minAnchorSpacing),
      blendFactor_(blendFactor),
      validRadiusRange_(validRadiusRange) {
    // One extra place, because update() appends before it trims.
    anchors_.reserve(maxAnchors + 1);
}

// Works relative to b, which keeps the formula short. For a (1, 0), b (0, 0), c (0, 1): d is 2, h
// and l are 1, so the offset is (0.5, 0.5) and the radius about 0.707.
std::optional<AdaptiveSpinCenter::Circle> AdaptiveSpinCenter::circumcircle(Point a, Point b, Point c) {
    const Point u = a - b;
    const Point v = c - b;
    const double d = 2 * (u.x * v.y - u.y * v.x);
    // d is four times the triangle's area up to sign, so repeated points give 0; the negated test
    // also catches NaN.
    if (!(std::abs(d) > collinearLimit)) return std::nullopt;
    const double h = u.x * u.x + u.y * u.y;
    const double l = v.x * v.x + v.y * v.y;
    const Point offset{(v.y * h - u.y * l) / d, (u.x * l - v.x * h) / d};
    return Circle{b + offset, offset.length()};
}

std::optional<Point> AdaptiveSpinCenter::update(Point point) {
    // Measured from the last stored anchor, not the last offered point, so slow movement adds up
    // until it is far enough.
    if (!anchors_.empty() && distance(point, anchors_.back()) < minAnchorSpacing_) return std::nullopt;
    anchors_.push_back(point);
    if (anchors_.size() > maxAnchors) anchors_.erase(anchors_.begin(), anchors_.end() - maxAnchors);
    if (anchors_.size() < 3) return std::nullopt;

    const auto n = anchors_.size();
    const auto circle = circumcircle(anchors_[n - 3], anchors_[n - 2], anchors_[n - 1]);
    if (!circle || !validRadiusRange_.contains(circle->radius)) return std::nullopt;
    const Point clamped = clampToPad(circle->center);
    if (distance(point, clamped) < minDistanceFromCenter) return std::nullopt;

    // The first accepted circle replaces the starting centre outright; later ones pull by
    // blendFactor_. With 0.3, an estimate at x 0.5 and a circle at 0.6 give 0.53.
    if (hasSeededInitialEstimate_) {
        center_ = center_ + blendFactor_ * (clamped - center_);
    } else {
        center_ = clamped;
        hasSeededInitialEstimate_ = true;
    }
    return center_;
}

void AdaptiveSpinCenter::reset(Point center) {
    center_ = center;
    anchors_.clear();
    hasSeededInitialEstimate_ = false;
}

} // namespace orvane
