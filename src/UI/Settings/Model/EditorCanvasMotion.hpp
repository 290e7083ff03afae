#pragma once

#include "Core/Ring/RingSpring.hpp"
#include "UI/Settings/Model/EditorCanvasModel.hpp"

#include <array>
#include <optional>
#include <vector>

namespace orvane {

// The editor canvas in motion: the spotlight sweeps to the active sector on the detent spring (numerically, so
// 7 → 0 runs back round), plates grow to their highlight, a fan of orbs grows out of 0.78 and fades in as its Group
// opens and shrinks and fades away as it closes, and the whole canvas eases to a new scale on the smooth spring.
// Under Reduce Motion everything jumps and nothing grows; the orbs only fade. Time is the caller's monotonic seconds.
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
    // The orbs of a fan that closed, on their way out (1 as they start to go, 0 once gone), until they are gone.
    const std::vector<EditorCanvasModel::Orb>& leavingOrbs() const { return leaving_; }
    double leavingShown() const { return leavingFan_.value; }

    // How an orb looks `shown` of the way in: its scale about its centre and its opacity.
    struct OrbLook {
        double scale = 1;
        double opacity = 1;
        friend bool operator==(const OrbLook&, const OrbLook&) = default;
    };
    static OrbLook orbLook(double shown, bool selected, bool reduceMotion);
    bool reducesMotion() const { return reduceMotion_; }
    double canvasScale() const { return scale_.value; }
    // The canvas's scale is where it is going.
    bool isScaleSettled() const { return scale_.value == scale_.target; }

private:
    bool placed_ = false;
    bool reduceMotion_ = false;
    std::optional<double> lastStep_;
    std::optional<int> spotlightSlot_;
    std::optional<int> fanSlot_;
    RingSpring spotlight_;
    std::array<RingSpring, 8> plates_;
    RingSpring fan_;
    std::vector<EditorCanvasModel::Orb> orbs_;
    std::vector<EditorCanvasModel::Orb> leaving_;
    RingSpring leavingFan_;
    RingSpring scale_;
};

} // namespace orvane
