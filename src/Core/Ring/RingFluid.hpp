#pragma once

#include "Core/Ring/RingConstruction.hpp"
#include "Core/Ring/RingFluidFrame.hpp"
#include "Core/Ring/RingFluidInput.hpp"
#include "Core/Ring/RingResolverConfiguration.hpp"
#include "Core/Ring/RingRim.hpp"
#include "Core/Ring/RingSpring.hpp"

#include <array>
#include <optional>
#include <vector>

namespace orvane {

// The Ring's whole motion as one value of springs: opening and closing, the lean toward the pointer, the lit arc,
// the slot magnets, the group droplets and the wobbling rim. Its owner steps it once a display frame, drives it with
// an input and with impulses, and draws one frame per step. The calm mode (Reduce Motion) swaps every spring for a
// fast critically damped one and drops every impulse.
class RingFluid {
public:
    using Input = RingFluidInput;
    using Frame = RingFluidFrame;
    using Droplet = RingFluidDroplet;

    struct Tuning {
        // How long a fired Ring stays open before it closes, and in calm mode.
        static constexpr double fireHold = 0.3;
        static constexpr double calmFireHold = 0.09;
    };

    explicit RingFluid(RingResolverConfiguration configuration);

    const RingResolverConfiguration& configuration() const { return configuration_; }
    const Input& input() const { return input_; }
    double time() const { return time_; }

    bool calm() const { return calm_; }
    void setCalm(bool calm);
    // Read at the next open or close.
    RingConstruction openStyle = RingConstruction::bloom;
    RingConstruction closeStyle = RingConstruction::bloom;

    // A pointer that is not finite is ignored.
    void apply(const Input& input);
    // Opens the Ring (from wherever a closing Ring is) with a droplet pool of up to eight.
    void open(int pool);
    // The fire impulse of a slot or of a fan child; with neither, the whole rim recoils.
    void fire(std::optional<int> slot, std::optional<int> child);
    // Kicks the hub's tilt; ±3 is an end stop.
    void recoil(double amount);
    // A fired Ring stays fully open for a moment before it closes.
    void close(bool fired);
    // A step that is not positive and finite does nothing.
    void step(double dt);
    // Jumps to where the motion would come to rest.
    void snap();
    bool isResting() const;
    Frame frame() const;
    // The slot whose fan is out, as the frame has it (`Frame::group`), without making a frame.
    std::optional<int> group() const { return fan_ ? std::optional<int>(fan_->parent) : std::nullopt; }

    // The springs, for whoever needs to look inside (tests, the lab).
    const RingSpring& presence() const { return presence_; }
    const RingSpring& leanX() const { return leanX_; }
    const RingSpring& leanY() const { return leanY_; }
    const RingSpring& aimAngle() const { return aimAngle_; }
    const RingSpring& aimAmount() const { return aimAmount_; }
    const RingSpring& reach() const { return reach_; }
    const RingSpring& reachAngle() const { return reachAngle_; }
    const RingSpring& arcAngle() const { return arcAngle_; }
    const RingSpring& arcGlow() const { return arcGlow_; }
    const RingSpring& hubTilt() const { return hubTilt_; }
    const RingSpring& magnet(int slot) const { return magnets_.at(slot); }
    const RingRim& rim() const { return rim_; }
    std::optional<double> closeAt() const { return closeAt_; }

    friend bool operator==(const RingFluid&, const RingFluid&) = default;

private:
    struct Drop {
        RingSpring progress; // 0 at the parent slot, 1 at the child's place
        RingSpring hover;    // 1 for the focused child
        RingSpring wobble;
        double startAt = 0;
        bool attached = true;
        bool landed = false;
        friend bool operator==(const Drop&, const Drop&) = default;
    };
    struct DropGeometry {
        Point start;  // at the parent slot, y up
        Point child;  // the child's place
        Point center; // y up
        double diameter = 0;
        double angle = 0;
        double halfAngle = 0;
        double gap = 0; // of the inner edge beyond the outer radius
    };

    Drop freshDrop() const;
    void tune();
    void tuneOpen();
    void tuneClose();
    void zeroImpulses();
    void retarget();
    void retargetDroplets();
    int fanDropCount() const;
    std::optional<DropGeometry> geometry(int index) const;
    RingRim::Samples rimTarget() const;
    void park();
    void beginClose();

    RingResolverConfiguration configuration_;
    Input input_;
    double time_ = 0;
    bool calm_ = false;
    RingSpring presence_{0.26, 0.86};
    std::optional<double> closeAt_;
    RingSpring leanX_{0.32, 0.82};
    RingSpring leanY_{0.32, 0.82};
    RingSpring aimAngle_{0.16, 0.9};
    RingSpring aimAmount_{0.22, 0.55};
    RingSpring reach_{0.12, 1};
    RingSpring reachAngle_{0.1, 1};
    RingSpring arcAngle_{0.18, 1};
    RingSpring arcGlow_{0.2, 1};
    std::array<RingSpring, 8> magnets_;
    std::array<double, 8> floats_{};
    RingSpring hubTilt_{0.35, 0.53};
    double flash_ = 0;
    RingRim rim_;
    std::optional<int> focusedSlot_;
    bool arrived_ = true;
    std::optional<Input::Group> fan_;
    // Where the fan's droplets leave from and land, fixed while the fan is out.
    Point fanStart_;
    std::array<Point, 8> fanPlaces_{};
    bool collapsing_ = false;
    std::vector<Drop> drops_;
};

} // namespace orvane
