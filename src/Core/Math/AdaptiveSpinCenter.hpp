#pragma once

#include "Base/Math/Point.hpp"

#include <optional>
#include <vector>

namespace orvane {

// Estimates the centre of a finger's circular path from its last few points, so that a circle drawn anywhere on the
// trackpad turns evenly. Pure computation; the anchor list never holds more than eight points.
class AdaptiveSpinCenter {
public:
    struct Circle {
        Point center;
        double radius = 0;
        friend bool operator==(const Circle&, const Circle&) = default;
    };
    struct RadiusRange {
        double lower = 0;
        double upper = 0;
        bool contains(double value) const { return value >= lower && value <= upper; }
    };

    // What every owner uses, in normalized trackpad units.
    static constexpr Point defaultCenter{0.5, 0.5};
    static constexpr double defaultMinAnchorSpacing = 0.035;
    static constexpr double defaultBlendFactor = 0.3;
    static constexpr RadiusRange defaultValidRadiusRange{0.065, 0.42};

    AdaptiveSpinCenter(Point initialCenter = defaultCenter, double minAnchorSpacing = defaultMinAnchorSpacing,
                       double blendFactor = defaultBlendFactor, RadiusRange validRadiusRange = defaultValidRadiusRange);

    // Offers a point; answers the new centre when the estimate changed.
    std::optional<Point> update(Point point);
    void reset(Point center);

    // The circle through three points; none when they lie (nearly) on one line.
    static std::optional<Circle> circumcircle(Point a, Point b, Point c);

    Point center() const { return center_; }
    double minAnchorSpacing() const { return minAnchorSpacing_; }
    double blendFactor() const { return blendFactor_; }
    RadiusRange validRadiusRange() const { return validRadiusRange_; }
    const std::vector<Point>& anchors() const { return anchors_; }
    bool hasSeededInitialEstimate() const { return hasSeededInitialEstimate_; }

private:
    Point center_;
    double minAnchorSpacing_;
    double blendFactor_;
    RadiusRange validRadiusRange_;
    std::vector<Point> anchors_;
    bool hasSeededInitialEstimate_ = false;
};

} // namespace orvane
