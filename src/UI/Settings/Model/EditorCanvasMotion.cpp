/*
 * Carries the canvas from one EditorCanvasModel to the next with springs. moveTo sets the targets
 * and advance steps the springs towards them, to be called with later times until it returns
 * false. Two fan springs run side by side, so one Group's orbs can leave while another's arrive.
 */
#include "UI/Settings/Model/EditorCanvasMotion.hpp"

#include "UI/Settings/Model/EditorCanvasGeometry.hpp"
#include "UI/Settings/Model/OrvaneMotion.hpp"

#include <algorithm>

namespace orvane {

namespace {

constexpr double kCanvasRestEpsilon = 0.0005;
constexpr double kFanStart = 0;
constexpr double kOrbStartScale = 0.78;
constexpr double kSelectedOrbScale = 1.08;

void head(RingSpring& spring, double target, bool jump) {
    spring.target = target;
    if (jump) spring.snap();
}

} // namespace

void EditorCanvasMotion::moveTo(const EditorCanvasModel& model, double canvasScale, bool reduceMotion) {
    const bool jump = !placed_ || reduceMotion;
    if (!placed_) {
        spotlight_ = OrvaneMotion::detent();
        for (auto& plate : plates_) plate = OrvaneMotion::detent(1);
        fan_ = OrvaneMotion::detent(1);
        leavingFan_ = OrvaneMotion::detent(0);
        scale_ = OrvaneMotion::smooth(canvasScale);
    }
    const bool firstPlacement = !placed_;
    placed_ = true;
    reduceMotion_ = reduceMotion;
    // A spotlight that lights up appears where it is; one that moves sweeps there.
    if (model.activeSlot) {
        // From an unlit canvas there is no sector to sweep from, so the angle jumps. With no
        // active slot the spring is left alone and keeps its last angle.
        head(spotlight_, EditorCanvasGeometry::slotAngle(*model.activeSlot), jump || !spotlightSlot_);
    }
    spotlightSlot_ = model.activeSlot;
    for (std::size_t k = 0; k < plates_.size(); ++k) {
        const double target = k < model.plates.size() && !reduceMotion ? model.plates[k].scale : 1;
        head(plates_[k], target, jump);
    }
    if (model.fanSlot != fanSlot_) {
        // The fan that closes leaves from where it stands; the one that opens comes in, faded only under Reduce
        // Motion (see orbLook). The canvas's first picture shows its fan at once.
        leaving_ = firstPlacement ? std::vector<EditorCanvasModel::Orb>{} : orbs_;
        // Has to read fan_ before it is restarted below: a fan closed at 0.4 of its way leaves
        // from 0.4. Neither fan takes `jump`, which is why the orbs still fade under Reduce
        // Motion.
        leavingFan_.snap(leaving_.empty() ? 0 : fan_.value);
        leavingFan_.target = 0;
        fan_.snap(model.fanSlot && !firstPlacement ? kFanStart : 1);
        fan_.target = 1;
    }
    fanSlot_ = model.fanSlot;
    orbs_ = model.orbs;
    head(scale_, canvasScale, jump);
}

bool EditorCanvasMotion::advance(double now) {
    const double dt = lastStep_ ? now - *lastStep_ : 0;
    lastStep_ = now;
    bool moving = false;
    const auto step = [&](RingSpring& spring) {
        spring.step(dt);
        if (spring.isResting(kCanvasRestEpsilon)) {
            // Landing exactly on the target is what isScaleSettled's equality test and the
            // clearing of leaving_ at 0 depend on.
            spring.snap();
        } else {
            moving = true;
        }
    };
    step(spotlight_);
    for (auto& plate : plates_) step(plate);
    step(fan_);
    step(leavingFan_);
    if (leavingFan_.value <= 0) leaving_.clear();
    step(scale_);
    // Forgets the clock at rest, so the next motion starts with a step of 0 instead of the whole
    // idle time.
    if (!moving) lastStep_.reset();
    return moving;
}

EditorCanvasMotion::OrbLook EditorCanvasMotion::orbLook(double shown, bool selected, bool reduceMotion) {
    const double opacity = std::clamp(shown, 0.0, 1.0);
    if (reduceMotion) return {1, opacity};
    // Opacity is clamped but the scale is not, so a value past 1 swells the orb a little. Halfway
    // in, an orb has 0.78 + 0.11 = 0.89 of its size, times 1.08 if selected.
    return {(selected ? kSelectedOrbScale : 1) * (kOrbStartScale + (1 - kOrbStartScale) * shown), opacity};
}

} // namespace orvane
