/*
 * Simulates the Ring's motion with springs and a deformable rim. apply stores the input and
 * retarget turns it into spring targets; step advances the clock, the springs and then the rim,
 * adding kicks when a highlight arrives or a droplet lets go; frame turns the current values into
 * what is drawn. open, fire, recoil and close feed in events, and snap jumps to the end state. The
 * calm flag swaps in calmer tunings and suppresses the kicks. Angles are in radians, 0 along
 * positive y and growing towards positive x; frame flips y on the way out.
 */
#include "Core/Ring/RingFluid.hpp"

#include "Base/Math/Angle.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane {

namespace {

using std::numbers::pi;
constexpr double degree = pi / 180;
// Eight slots share the circle, so slot 2 is centred at pi / 2, along positive x.
constexpr double slotAngle = pi / 4;

constexpr double calmResponse = RingSpring::calmResponse;
constexpr double calmDamping = RingSpring::calmDamping;

struct OpenTuning {
    double response;
    double damping;
};

// The Snap style: quick and critically damped, opening and closing alike.
constexpr OpenTuning snapTuning{0.09, 1};
// Every style closes critically damped, each at its own pace.
constexpr double closeDamping = 1;

OpenTuning openTuning(RingConstruction style) {
    switch (style) {
    case RingConstruction::bloom: return {0.26, 0.86};
    case RingConstruction::rise: return {0.30, 1};
    case RingConstruction::unfold: return {0.30, 1};
    case RingConstruction::snap: return snapTuning;
    }
    return {0.26, 0.86};
}

double closeResponse(RingConstruction style) {
    switch (style) {
    case RingConstruction::bloom: return 0.13;
    case RingConstruction::rise:
    case RingConstruction::unfold: return 0.16;
    case RingConstruction::snap: return snapTuning.response;
    }
    return 0.13;
}

// Puts the spring at rest at 0 but keeps its tuning.
void zero(RingSpring& spring) {
    spring.value = 0;
    spring.velocity = 0;
    spring.target = 0;
}

// Aims a spring that tracks an unwrapped angle at `angle`, turning the short way from where it is.
void aimShortWay(RingSpring& spring, double angle) { spring.target = spring.value + wrappedAngle(angle - spring.value); }

// Both tests are needed: a spring swinging through its target is close to it but still fast.
bool settled(const RingSpring& spring, double within, double speed) {
    return std::abs(spring.value - spring.target) < within && std::abs(spring.velocity) < speed;
}

} // namespace

// tune writes the same magnet numbers when calm ends, so the two places must agree.
RingFluid::RingFluid(RingResolverConfiguration configuration) : configuration_(configuration) {
    magnets_.fill(RingSpring(0.26, 0.55));
}

// The progress and hover tunings must match those in tune, which retunes existing droplets. The
// wobble has no calm variant because it gets no kicks while calm.
RingFluid::Drop RingFluid::freshDrop() const {
    Drop drop;
    drop.progress = calm_ ? RingSpring::calm() : RingSpring(0.3, 0.72);
    drop.hover = calm_ ? RingSpring::calm() : RingSpring(0.22, 0.6);
    drop.wobble = RingSpring(0.2, 0.3);
    return drop;
}

void RingFluid::setCalm(bool calm) {
    // A repeated call must stop here, since tune in calm mode cancels motion and resets the rim.
    if (calm == calm_) return;
    calm_ = calm;
    tune();
}

// The style's pace is looked up when the tuning is applied, so a later change of openStyle affects
// it at the next open or calm change.
void RingFluid::tuneOpen() {
    const OpenTuning open = calm_ ? OpenTuning{calmResponse, calmDamping} : openTuning(openStyle);
    presence_.tune(open.response, open.damping);
}

void RingFluid::tuneClose() {
    presence_.tune(calm_ ? calmResponse : closeResponse(closeStyle), calm_ ? calmDamping : closeDamping);
}

void RingFluid::tune() {
    // The target, not the value, tells opening from closing: a closing Ring still has a presence
    // above 0.
    if (presence_.target != 0) {
        tuneOpen();
    } else {
        tuneClose();
    }
    for (auto& magnet : magnets_) magnet.tune(calm_ ? calmResponse : 0.26, calm_ ? calmDamping : 0.55);
    arcGlow_.tune(calm_ ? calmResponse : 0.2, 1);
    for (auto& drop : drops_) {
        drop.progress.tune(calm_ ? calmResponse : 0.3, calm_ ? calmDamping : 0.72);
        drop.hover.tune(calm_ ? calmResponse : 0.22, calm_ ? calmDamping : 0.6);
    }
    // Leaving calm needs new tunings and nothing more; entering it must also cancel the motion
    // under way.
    if (!calm_) return;
    zeroImpulses();
    zero(hubTilt_);
    floats_.fill(0);
    // Runs with calm_ already set, so lean, aim and reach get targets of 0. It must come before
    // the snaps below, which jump to those targets.
    retarget();
    for (RingSpring* spring : {&leanX_, &leanY_, &aimAmount_, &reach_, &arcAngle_}) spring->snap();
    rim_ = RingRim{};
}

// Magnets, lean and hub tilt lose their velocity but keep value and target; wobbles go back to 0
// altogether.
void RingFluid::zeroImpulses() {
    rim_.still();
    for (auto& magnet : magnets_) magnet.velocity = 0;
    for (auto& drop : drops_) zero(drop.wobble);
    leanX_.velocity = 0;
    leanY_.velocity = 0;
    hubTilt_.velocity = 0;
}

void RingFluid::apply(const Input& input) {
    // A pointer that is not finite discards the whole input, focus and group included, and the
    // last good one stays. Otherwise NaN would spread through the springs.
    if (!std::isfinite(input.pointer.x) || !std::isfinite(input.pointer.y)) return;
    input_ = input;
    retarget();
}

// Works from the stored input without advancing time, so tune can run it again when calm begins.
void RingFluid::retarget() {
    const Point pointer = input_.pointer;
    const double d = pointer.length();
    // x comes first to measure from the y axis: a pointer at (1, 0) gives pi / 2, the centre of
    // slot 2.
    const double a = std::atan2(pointer.x, pointer.y);
    const double outer = configuration_.outerRadius();

    // The lean grows evenly to 6 at the outer radius and stays there, so halfway out it is 3. At
    // the exact centre there is no direction, and the tests on d avoid dividing by 0.
    const double lean = calm_ || input_.isAdjusting || d <= 0 ? 0 : 6 * std::min(d / outer, 1.0);
    leanX_.target = d > 0 ? pointer.x / d * lean : 0;
    leanY_.target = d > 0 ? pointer.y / d * lean : 0;

    // An empty focus equals no index, so every magnet is then released.
    for (int i = 0; i < 8; ++i) magnets_[i].target = input_.focus == i ? 1 : 0;

    // A focus outside 0 to 7 counts as none. The angles keep their values so that arc and bulge
    // fade in place, and arrived_ is set so that no arrival is awaited.
    if (!input_.focus || *input_.focus < 0 || *input_.focus > 7) {
        focusedSlot_.reset();
        arrived_ = true;
        arcGlow_.target = 0;
        aimAmount_.target = 0;
        reach_.target = 0;
        retargetDroplets();
        return;
    }
    const int focus = *input_.focus;
    const double g = focus * slotAngle;
    // In the dead zone the pointer's direction means little, so the aim stays on the slot's
    // centre.
    const double offset = d > configuration_.deadZoneRadius() ? wrappedAngle(a - g) : 0;

    if (focusedSlot_ != focus) {
        // A highlight that has faded out appears at the new slot at once; one still visible sweeps
        // there from where it is.
        if (calm_ || (!focusedSlot_ && arcGlow_.value < 0.05)) {
            arcAngle_.snap(g);
        } else {
            aimShortWay(arcAngle_, g);
        }
        focusedSlot_ = focus;
        arrived_ = false;
    }
    arcGlow_.target = 1;

    const bool hasGroup = input_.group.has_value();
    // The bulge follows 55% of the pointer's offset, limited to 20 degrees: 10 degrees off centre
    // moves it 5.5, and 30 degrees moves it 11. An open group pins it to the slot's centre.
    const double aim = hasGroup ? g : g + 0.55 * std::clamp(offset, -20 * degree, 20 * degree);
    if (calm_) {
        aimAngle_.snap(aim);
        aimAmount_.target = 0;
        reach_.target = 0;
        retargetDroplets();
        return;
    }
    // A bulge that had faded away starts afresh where it is aimed instead of sweeping there.
    if (aimAmount_.value < 0.05 && aimAmount_.target == 0) {
        aimAngle_.snap(aim);
    } else {
        aimShortWay(aimAngle_, aim);
    }
    if (hasGroup) {
        aimAmount_.target = 0.45;
        reach_.target = 0;
    } else {
        aimAmount_.target = 1;
        const double rimEdge = outer - 4;
        if (!input_.isAdjusting && d > rimEdge) {
            // Rises almost one to one at first and levels off below 36: a pointer 36 past the edge
            // gives about 22.8.
            reach_.target = 36 * (1 - std::exp(-(d - rimEdge) / 36));
            // Half a slot is the limit, so the reach stays within the focused slot.
            const double r = g + std::clamp(offset, -22.5 * degree, 22.5 * degree);
            // An almost flat reach can change direction unseen, so it jumps; a visible one turns
            // the short way.
            if (reach_.value < 0.5) {
                reachAngle_.snap(r);
            } else {
                aimShortWay(reachAngle_, r);
            }
        } else {
            reach_.target = 0;
        }
    }
    retargetDroplets();
}

// drops_ can hold more droplets than the fan uses, because open fills it from the pool size; loops
// over the fan use this count.
int RingFluid::fanDropCount() const {
    return fan_ ? std::min(fan_->count, static_cast<int>(drops_.size())) : 0;
}

void RingFluid::retargetDroplets() {
    const auto& group = input_.group;
    if (!group || group->parent < 0 || group->parent > 7 || group->count < 1 || group->count > 8) {
        // The collapse starts once; later calls without a valid group leave it running.
        if (!fan_ || collapsing_) return;
        collapsing_ = true;
        for (int i = 0; i < fanDropCount(); ++i) {
            Drop& drop = drops_[i];
            drop.progress.target = 0;
            drop.hover.target = 0;
            // Droplets still waiting for their turn are released now, so no delay outlasts the
            // collapse.
            drop.startAt = std::min(drop.startAt, time_);
        }
        return;
    }
    // With the same parent and count, the droplets keep their motion, so a fan that returns while
    // collapsing spreads again from where it is. Any other group starts afresh.
    const bool sameFan = fan_ && fan_->parent == group->parent && fan_->count == group->count;
    if (!sameFan) {
        if (static_cast<int>(drops_.size()) < group->count) drops_.resize(group->count, freshDrop());
        for (int i = 0; i < static_cast<int>(drops_.size()); ++i) {
            drops_[i] = freshDrop();
            // Droplets leave one after another, unless the motion is calm.
            drops_[i].startAt = !calm_ && i < group->count ? time_ + 0.022 * i : time_;
        }
        const double parentAngle = group->parent * slotAngle;
        fanStart_ = 128.0 * Point{std::sin(parentAngle), std::cos(parentAngle)};
        for (int i = 0; i < group->count; ++i)
            fanPlaces_[i] = configuration_.childCenter(group->parent, i, group->count);
    }
    fan_ = group;
    collapsing_ = false;
    for (int i = 0; i < fanDropCount(); ++i) {
        Drop& drop = drops_[i];
        drop.progress.target = 1;
        if (group->focus == i) {
            // Looks at the old target to kick once on entering hover, so it has to come before the
            // target is set to 1.
            if (drop.hover.target == 0 && !calm_) drop.wobble.velocity += 2;
            drop.hover.target = 1;
        } else {
            drop.hover.target = 0;
        }
    }
}

std::optional<RingFluid::DropGeometry> RingFluid::geometry(int index) const {
    if (!fan_ || index < 0 || index >= fanDropCount()) return std::nullopt;
    DropGeometry geometry;
    geometry.start = fanStart_;
    geometry.child = fanPlaces_[index];
    const Drop& drop = drops_[index];
    const double p = drop.progress.value;
    const double h = drop.hover.value;
    geometry.center = geometry.start + p * (geometry.child - geometry.start);
    // Size grows from 45% to full and stops there, while the centre follows the raw progress and
    // may overshoot. Halfway out, the factor is 0.725.
    const double growth = p < 0 ? 0.45 : 0.45 + 0.55 * std::min(p, 1.0);
    geometry.diameter = RingResolverConfiguration::childDiameter * growth *
                        (1 + h * (RingResolverConfiguration::childHoverScale - 1));
    const double r = geometry.diameter / 2;
    const double distance = geometry.center.length();
    geometry.angle = std::atan2(geometry.center.x, geometry.center.y);
    // Half the angle the droplet covers as seen from the Ring's centre. Dividing by at least r
    // keeps asin defined when the droplet covers that centre.
    geometry.halfAngle = std::asin(std::min(r / std::max(distance, r), 1.0));
    // Distance from the outer circle to the droplet's near edge, negative while they overlap.
    geometry.gap = distance - r - configuration_.outerRadius();
    return geometry;
}

void RingFluid::open(int pool) {
    closeAt_.reset();
    input_ = Input{};
    focusedSlot_.reset();
    arrived_ = true;
    fan_.reset();
    collapsing_ = false;
    drops_.assign(std::clamp(pool, 0, 8), freshDrop());
    flash_ = 0;
    floats_.fill(0);
    for (auto& magnet : magnets_) zero(magnet);
    // The three angle springs can be left alone: with glow, aim and reach at 0, retarget snaps
    // them before they show again.
    for (RingSpring* spring : {&leanX_, &leanY_, &aimAmount_, &reach_, &arcGlow_, &hubTilt_}) zero(*spring);
    // The presence keeps its value: a Ring that reopens while closing grows from where it is.
    presence_.target = 1;
    tuneOpen();
    if (!calm_ && (openStyle == RingConstruction::bloom || openStyle == RingConstruction::rise)) rim_.pulse(50);
}

// A valid child takes precedence over the slot, and without either the whole rim is pulsed. The
// flash is set in calm mode too; the kicks are not.
void RingFluid::fire(std::optional<int> slot, std::optional<int> child) {
    flash_ = 1;
    if (calm_) return;
    double kick = 0;
    if (child && *child >= 0 && *child < fanDropCount()) {
        drops_[*child].wobble.velocity -= 5;
        const auto g = geometry(*child);
        if (!g) return;
        kick = g->angle;
    } else if (!slot || *slot < 0 || *slot >= static_cast<int>(magnets_.size())) {
        rim_.pulse(-45);
        return;
    } else {
        magnets_[*slot].velocity += 16;
        // The kick follows the visible bulge, or the slot's centre when there is none.
        kick = aimAmount_.value > 0.05 ? aimAngle_.value : *slot * slotAngle;
        rim_.strike(kick, pi / 5, -320);
    }
    leanX_.velocity += 90 * std::sin(kick);
    leanY_.velocity += 90 * std::cos(kick);
}

void RingFluid::recoil(double amount) {
    if (calm_ || !std::isfinite(amount)) return;
    // Adds velocity, so recoils build on one another; frame limits the tilt shown to 4 either way.
    hubTilt_.velocity += 36 * amount;
}

// The shared start of closing for close, step and snap. Clearing closeAt_ keeps a held close from
// starting twice.
void RingFluid::beginClose() {
    closeAt_.reset();
    tuneClose();
    presence_.target = 0;
}

// After firing, the close is only scheduled, which leaves the flash and kicks time to play; step
// begins it when the time comes. Otherwise the kicks are cancelled and closing starts at once.
void RingFluid::close(bool fired) {
    if (fired) {
        closeAt_ = time_ + (calm_ ? Tuning::calmFireHold : Tuning::fireHold);
        return;
    }
    zeroImpulses();
    beginClose();
}

void RingFluid::step(double dt) {
    // Written so that NaN is refused along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    time_ += dt;
    if (closeAt_ && time_ >= *closeAt_) beginClose();

    // Must be read before the springs move, as the difference drives the snap back below.
    const double reachBefore = reach_.value;
    for (RingSpring* spring : {&presence_, &leanX_, &leanY_, &aimAngle_, &aimAmount_, &reach_, &reachAngle_,
                               &arcAngle_, &arcGlow_, &hubTilt_})
        spring->step(dt);

    // Where the reach withdrew, the rim snaps back.
    const double withdrawn = reachBefore - reach_.value;
    if (!calm_ && withdrawn > 0) rim_.strike(reachAngle_.value, 40 * degree, -4 * withdrawn);

    // Counts as arrived within 5 degrees. The flag makes the kick happen once per change of focus,
    // also when the arc jumped there.
    if (!arrived_ && focusedSlot_ && std::abs(arcAngle_.value - arcAngle_.target) < 5 * degree) {
        arrived_ = true;
        if (!calm_) {
            magnets_[*focusedSlot_].velocity += 5;
            rim_.strike(aimAngle_.target, 24 * degree, 100);
        }
    }

    for (auto& magnet : magnets_) magnet.step(dt);

    for (int i = 0; i < fanDropCount(); ++i) {
        Drop& drop = drops_[i];
        if (time_ < drop.startAt) continue;
        drop.progress.step(dt);
        drop.hover.step(dt);
        drop.wobble.step(dt);
        const auto g = geometry(i);
        if (!g) continue;
        // A droplet lets go beyond a gap of 12 on the way out and joins again below 6 while
        // collapsing. The attached flag limits each change to one strike on the rim.
        if (drop.attached && !collapsing_ && g->gap > 12) {
            drop.attached = false;
            if (!calm_) {
                rim_.strike(g->angle, 1.5 * g->halfAngle, -70);
                drop.wobble.velocity += 2.5;
            }
        } else if (!drop.attached && collapsing_ && g->gap < 6) {
            drop.attached = true;
            if (!calm_) rim_.strike(g->angle, 1.5 * g->halfAngle, 60);
        }
        if (!collapsing_ && !drop.landed && drop.progress.value > 0.94) {
            drop.landed = true;
            if (!calm_) drop.wobble.velocity -= 4;
        }
    }

    if (collapsing_) {
        bool gathered = true;
        // The fan is kept until the last droplet is nearly home, then parked.
        for (int i = 0; i < fanDropCount(); ++i) gathered = gathered && drops_[i].progress.value < 0.03;
        if (gathered) park();
    }

    // Comes after the springs and droplets because rimTarget reads their new values.
    rim_.step(dt, rimTarget());

    const double decay = std::exp(-dt / 0.12);
    // Each float gathers 0.3 of the rim's movement at its slot and loses about 63% in 0.12 time
    // units, so it trails the rim and returns to 0.
    for (int i = 0; i < 8; ++i) floats_[i] = calm_ ? 0 : decay * floats_[i] + dt * 0.3 * rim_.velocity(i * slotAngle);

    flash_ *= std::exp(-dt / (calm_ ? 0.055 : 0.11));
}

void RingFluid::park() {
    // Resets the droplets but keeps their number, so the pool size in frame does not change.
    for (auto& drop : drops_) drop = freshDrop();
    fan_.reset();
    collapsing_ = false;
}

RingRim::Samples RingFluid::rimTarget() const {
    RingRim::Samples target{};
    if (calm_) return target;
    RingRim::addBump(target, aimAngle_.value, 32 * degree, 9 * aimAmount_.value, RingRim::sum);
    const double reach = std::max(reach_.value, 0.0);
    // The bulge narrows as it reaches out, from 32 degrees to 19 at a reach of 36; at 18 it is
    // 25.5.
    RingRim::addBump(target, reachAngle_.value, (32 - 13 * std::min(reach / 36, 1.0)) * degree, reach,
                     RingRim::sum);
    // Collected apart from the other bumps, so droplets combine by RingRim::largest among
    // themselves before they are added to the target.
    RingRim::Samples droplets{};
    for (int i = 0; i < fanDropCount(); ++i) {
        const Drop& drop = drops_[i];
        if (!drop.attached || time_ < drop.startAt) continue;
        const auto g = geometry(i);
        if (!g) continue;
        // Builds up over the first third of the way, then shrinks as the gap opens: half at a gap
        // of 6, nothing at 12, where step detaches the droplet.
        const double height = 8 * std::clamp(3 * drop.progress.value, 0.0, 1.0) *
                              std::clamp(1 - std::max(g->gap, 0.0) / 12, 0.0, 1.0);
        RingRim::addBump(droplets, g->angle, 1.5 * g->halfAngle, height, RingRim::largest);
    }
    double mean = 0;
    for (int k = 0; k < RingRim::sampleCount; ++k) {
        target[k] += droplets[k];
        mean += target[k];
    }
    mean /= RingRim::sampleCount;
    double variance = 0;
    for (const double s : target) variance += (s - mean) * (s - mean);
    variance /= RingRim::sampleCount;
    // Keep the enclosed area that of the plain circle: a bulge in one place draws the rest of the rim in a little.
    const double r = configuration_.outerRadius();
    // The mean square radius is the squared mean radius plus the variance, so the mean radius must
    // become sqrt(r * r - variance). For equal samples the variance is 0 and the shift cancels
    // them entirely.
    const double shift = mean + r - std::sqrt(std::max(r * r - variance, 0.0));
    for (double& s : target) s -= shift;
    return target;
}

bool RingFluid::isResting() const {
    // A held close still needs steps to reach its time, so the Ring is not at rest.
    if (closeAt_) return false;
    const bool presenceSettled = settled(presence_, 0.001, 0.02);
    // Once closed, the other springs no longer matter, since the opacity follows the presence.
    if (presenceSettled && presence_.target == 0) return true;
    if (flash_ >= 0.01 || !presenceSettled || !arrived_ || collapsing_ || !rim_.isResting()) return false;
    // Lean, reach and tilt get a wider tolerance than the angles and fractions below, where small
    // differences count for more.
    for (const RingSpring* spring : {&leanX_, &leanY_, &reach_, &hubTilt_})
        if (!settled(*spring, 0.05, 1)) return false;
    for (const RingSpring* spring : {&aimAngle_, &aimAmount_, &reachAngle_, &arcAngle_, &arcGlow_})
        if (!settled(*spring, 0.002, 0.04)) return false;
    for (const auto& magnet : magnets_)
        if (!settled(magnet, 0.002, 0.04)) return false;
    for (const double f : floats_)
        if (std::abs(f) >= 0.03) return false;
    for (int i = 0; i < fanDropCount(); ++i) {
        const Drop& drop = drops_[i];
        if (time_ < drop.startAt || !settled(drop.progress, 0.002, 0.04) || !settled(drop.hover, 0.002, 0.04) ||
            !settled(drop.wobble, 0.001, 0.02))
            return false;
    }
    return true;
}

void RingFluid::snap() {
    if (closeAt_) {
        // Moves the clock on to the scheduled close, but not backwards, and carries it out now.
        time_ = std::max(*closeAt_, time_);
        beginClose();
    }
    for (RingSpring* spring : {&presence_, &leanX_, &leanY_, &aimAngle_, &aimAmount_, &reach_, &reachAngle_,
                               &arcAngle_, &arcGlow_, &hubTilt_})
        spring->snap();
    arrived_ = true;
    for (auto& magnet : magnets_) magnet.snap();
    for (int i = 0; i < fanDropCount(); ++i) {
        Drop& drop = drops_[i];
        drop.startAt = std::min(time_, drop.startAt);
        drop.progress.snap();
        drop.hover.snap();
        drop.wobble.snap();
        // Recomputed from the final position so that the next step does not strike the rim for a
        // change already skipped.
        if (const auto g = geometry(i)) drop.attached = g->gap <= 12;
        drop.landed = !collapsing_;
    }
    if (collapsing_) park();
    floats_.fill(0);
    flash_ = 0;
    // Must be last: rimTarget depends on the snapped springs, the attached flags and whether the
    // fan was parked.
    rim_.settle(rimTarget());
}

RingFluid::Frame RingFluid::frame() const {
    Frame frame;
    frame.rim = rim_.displacement();
    const double p = presence_.value;
    frame.opacity = std::clamp(1.6 * p, 0.0, 1.0);
    // The target decides, so a closing Ring takes its look from closeStyle while still partly
    // visible.
    const RingConstruction style = presence_.target != 0 ? openStyle : closeStyle;
    if (!calm_) {
        switch (style) {
        case RingConstruction::bloom:
        case RingConstruction::snap: frame.scale = 0.9 + 0.1 * p; break;
        case RingConstruction::rise:
            frame.lift = 14 * (1 - std::clamp(p, 0.0, 1.0));
            frame.scale = 0.97 + 0.03 * p;
            break;
        case RingConstruction::unfold: frame.reveal = std::clamp(p, 0.0, 1.0); break;
        }
    }
    for (int i = 0; i < 8; ++i) {
        const double d = frame.rimAt(i * slotAngle);
        // Follows 45% of a small rim displacement but levels off below 5.4: a displacement of 12
        // gives about 4.1.
        frame.push[i] = floats_[i] + 4 * magnets_[i].value + 0.45 * 12 * std::tanh(d / 12);
        frame.grow[i] = 1 + 0.1 * magnets_[i].value;
    }
    frame.lean = {leanX_.value, -leanY_.value};
    frame.arcAngle = arcAngle_.value;
    // Switches at the same 0.5 below which retarget lets the reach angle jump, so that jump does
    // not show here.
    frame.aimAngle = reach_.value > 0.5 ? reachAngle_.value : aimAngle_.value;
    frame.glow = std::clamp(arcGlow_.value, 0.0, 1.0);
    frame.hubTilt = std::clamp(hubTilt_.value, -4.0, 4.0);
    frame.flash = flash_;
    frame.group = group();
    frame.pool = static_cast<int>(drops_.size());
    for (int i = 0; i < fanDropCount(); ++i) {
        const Drop& drop = drops_[i];
        // Dereferenced directly because geometry has a value for every index below fanDropCount.
        const DropGeometry g = *geometry(i);
        const Point path = g.child - g.start;
        const double speedStretch =
            calm_ ? 0 : std::min(std::abs(drop.progress.velocity) * path.length() * 0.0003, 0.14);
        Droplet droplet;
        droplet.index = i;
        droplet.center = {g.center.x, -g.center.y};
        droplet.diameter = g.diameter;
        droplet.stretch = std::clamp(drop.wobble.value + speedStretch, -0.2, 0.25);
        droplet.axis = std::atan2(-path.y, path.x);
        // Fully opaque after a third of the way; a droplet still waiting to leave is hidden.
        droplet.opacity = time_ >= drop.startAt ? std::clamp(3 * drop.progress.value, 0.0, 1.0) : 0;
        frame.droplets.push_back(droplet);
    }
    return frame;
}

} // namespace orvane
