#pragma once

#include "Core/Ring/RingSpring.hpp"
#include "UI/Settings/Model/SelectionMarkerMotion.hpp"

#include <array>
#include <optional>

namespace orvane {

// The welcome flow's progress pills in motion: the current step's pill is wide, the others narrow, earlier ones
// take the accent, and the marker slides from pill to pill, all on the detent spring so widths, colours and the
// marker move together. The first placement and every change under Reduce Motion jump. Time is the caller's
// monotonic seconds; lengths are points from the row's leading edge.
class WelcomeProgressMotion {
public:
    static constexpr int pillCount = 7;
    static constexpr double spacing = 6;
    static constexpr double wideWidth = 22;
    static constexpr double narrowWidth = 7;
    static constexpr double capsuleHeight = 4.5;
    static constexpr double rowHeight = 16;

    // Heads for the layout with the pill at `current` (0 to 6) as the current one.
    void moveTo(int current, bool reduceMotion);
    // Steps the springs to `now`; returns whether anything still moves.
    bool advance(double now);

    double width(int pill) const { return widths_[index(pill)].value; }
    // How far a pill is towards the earlier steps' colour: 0 the plain one, 1 the accent.
    double earlier(int pill) const { return earlier_[index(pill)].value; }
    double left(int pill) const;
    double rowWidth() const { return left(pillCount - 1) + width(pillCount - 1); }
    double markerLeft() const { return marker_.top(); }
    double markerWidth() const { return marker_.height(); }
    // The pill at `x`, taking the spacing halfway to each neighbour.
    std::optional<int> pillAt(double x) const;
    bool isResting() const;

private:
    static std::size_t index(int pill) { return static_cast<std::size_t>(pill); }

    bool placed_ = false;
    std::optional<double> lastStep_;
    std::array<RingSpring, pillCount> widths_{};
    std::array<RingSpring, pillCount> earlier_{};
    SelectionMarkerMotion marker_;
};

} // namespace orvane
