#pragma once

#include "Core/Ring/RingSpring.hpp"
#include "UI/Settings/Model/EditorCanvasModel.hpp"

#include <array>
#include <optional>

namespace orvane {

// The editor canvas in motion: the spotlight sweeps to the active sector on the detent spring (numerically, so
// 7 → 0 runs back round), plates grow to their highlight, an opening fan of orbs grows out of 0.78, and the whole
// canvas eases to a new scale on the smooth spring. Under Reduce Motion everything jumps and nothing grows. Time is
// the caller's monotonic seconds.
class EditorCanvasMotion {
public:
    // Takes the model's targets; the first placement jumps.
    void moveTo(const EditorCanvasModel& model, double canvasScale, bool reduceMotion);
    // Steps the springs to `now`; returns whether anything still moves.
    bool advance(double now);

    double spotlightAngle() const { return spotlight_.value; }
    double plateScale(int slot) const { return plates_[static_cast<std::size_t>(slot)].value; }
    // 0 as the fan opens, 1 once it is out.
    double fanShown() const { return fan_.value; }
    double canvasScale() const { return scale_.value; }
    // The canvas's scale is where it is going.
    bool isScaleSettled() const { return scale_.value == scale_.target; }

private:
    bool placed_ = false;
    std::optional<double> lastStep_;
    std::optional<int> spotlightSlot_;
    std::optional<int> fanSlot_;
    RingSpring spotlight_;
    std::array<RingSpring, 8> plates_;
    RingSpring fan_;
    RingSpring scale_;
};

} // namespace orvane
