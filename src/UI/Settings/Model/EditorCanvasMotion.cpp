#include "UI/Settings/Model/EditorCanvasMotion.hpp"

#include "UI/Settings/Model/EditorCanvasGeometry.hpp"
#include "UI/Settings/Model/OrvaneMotion.hpp"

namespace orvane {

namespace {

constexpr double kCanvasRestEpsilon = 0.0005;
constexpr double kFanStart = 0;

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
        scale_ = OrvaneMotion::smooth(canvasScale);
    }
    placed_ = true;
    // A spotlight that lights up appears where it is; one that moves sweeps there.
    if (model.activeSlot) {
        head(spotlight_, EditorCanvasGeometry::slotAngle(*model.activeSlot), jump || !spotlightSlot_);
    }
    spotlightSlot_ = model.activeSlot;
    for (std::size_t k = 0; k < plates_.size(); ++k) {
        const double target = k < model.plates.size() && !reduceMotion ? model.plates[k].scale : 1;
        head(plates_[k], target, jump);
    }
    if (model.fanSlot != fanSlot_) {
        fan_.snap(model.fanSlot && !reduceMotion ? kFanStart : 1);
        fan_.target = 1;
    }
    fanSlot_ = model.fanSlot;
    head(scale_, canvasScale, jump);
}

bool EditorCanvasMotion::advance(double now) {
    const double dt = lastStep_ ? now - *lastStep_ : 0;
    lastStep_ = now;
    bool moving = false;
    const auto step = [&](RingSpring& spring) {
        spring.step(dt);
        if (spring.isResting(kCanvasRestEpsilon)) {
            spring.snap();
        } else {
            moving = true;
        }
    };
    step(spotlight_);
    for (auto& plate : plates_) step(plate);
    step(fan_);
    step(scale_);
    if (!moving) lastStep_.reset();
    return moving;
}

} // namespace orvane
