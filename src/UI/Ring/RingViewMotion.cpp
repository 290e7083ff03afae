/*
 * Moves the Ring's looks towards the latest state. retarget() and followGroup() only set
 * destinations, stamped with the current time_; step() advances that clock and the springs, and
 * the const readers work out each fade at time_, so step() need not visit the fades. The flags
 * veilShown_, arcShown_ and groupSeen_ separate a first appearance, which jumps to its value, from
 * a change, which animates.
 */
#include "UI/Ring/RingViewMotion.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

// Close enough to its target to stop: far below a pixel of the arc.
constexpr double kRestEpsilon = 1e-4;

} // namespace

RingViewMotion::RingViewMotion() : arc_(arcResponse, arcDamping) {}

// Builds a fresh map, so a slice missing from `targets` is forgotten and appears without a fade if
// it returns later.
void RingViewMotion::retarget(const Targets& targets) {
    std::map<std::string, SliceFades> slices;
    for (const auto& [key, look] : targets.slices) {
        const double lit = look.lit ? 1 : 0, focused = look.focused ? 1 : 0;
        const auto known = slices_.find(key);
        SliceFades fades = known != slices_.end()
                               ? known->second
                               : SliceFades{EaseOutMotion(fadeDuration, lit), EaseOutMotion(fadeDuration, focused)};
        // Only a changed target starts a fade; moving to the same target again would give a
        // running fade a new start time.
        if (fades.lit.target() != lit) fades.lit.moveTo(lit, time_, true);
        if (fades.focused.target() != focused) fades.focused.moveTo(focused, time_, true);
        slices.emplace(key, fades);
    }
    slices_ = std::move(slices);

    // Hiding only clears the flag. The old veil value stays behind, which is why the next
    // appearance below jumps instead of fading.
    if (!targets.hubVeil) {
        veilShown_ = false;
    } else if (!veilShown_) {
        veil_.moveTo(*targets.hubVeil, time_, false);
        veilShown_ = true;
    } else if (veil_.target() != *targets.hubVeil) {
        veil_.moveTo(*targets.hubVeil, time_, true);
    }

    if (!targets.arcFraction) {
        arcShown_ = false;
    } else if (!arcShown_) {
        // Without the jump, a newly shown arc would sweep from the fraction of the last one shown.
        arc_.snap(*targets.arcFraction);
        arcShown_ = true;
    } else {
        arc_.target = *targets.arcFraction;
    }

    digits_.show(targets.valueText);
}

// With group 2 open, slot 2 gives 0 and slot 5 gives 1.
double RingViewMotion::dimmedBeside(std::optional<int> group, int slot) { return group && *group != slot ? 1 : 0; }

// The groupSeen_ test matters when the first group is none: group_ already equals it, yet the call
// must be recorded, or the first Group to open would dim its neighbours at once.
void RingViewMotion::followGroup(std::optional<int> group) {
    if (groupSeen_ && group == group_) return;
    for (std::size_t slot = 0; slot < dims_.size(); ++slot) {
        const double dimmed = dimmedBeside(group, static_cast<int>(slot));
        // From group 2 to group 5 only two slots change: slot 2 fades to 1 and slot 5 to 0, while
        // the others stay at 1.
        if (!groupSeen_ || dims_[slot].target() != dimmed) dims_[slot].moveTo(dimmed, time_, groupSeen_);
    }
    group_ = group;
    groupSeen_ = true;
}

void RingViewMotion::step(double dt) {
    time_ += dt;
    arc_.step(dt);
    digits_.step(dt);
    // Ends exactly on the target once the remaining distance no longer shows.
    if (arc_.isResting(kRestEpsilon)) arc_.snap();
}

void RingViewMotion::snap() {
    for (auto& [key, fades] : slices_) {
        fades.lit.moveTo(fades.lit.target(), time_, false);
        fades.focused.moveTo(fades.focused.target(), time_, false);
    }
    for (auto& dim : dims_) dim.moveTo(dim.target(), time_, false);
    veil_.moveTo(veil_.target(), time_, false);
    arc_.snap();
    digits_.snap();
}

// A hidden arc or veil is left out, since its leftover motion would keep the view from resting
// with nothing to see.
bool RingViewMotion::isResting() const {
    const bool fading = std::any_of(slices_.begin(), slices_.end(), [&](const auto& entry) {
        return entry.second.lit.isMoving(time_) || entry.second.focused.isMoving(time_);
    });
    const bool dimming = std::any_of(dims_.begin(), dims_.end(), [&](const auto& dim) { return dim.isMoving(time_); });
    return !fading && !dimming && !(veilShown_ && veil_.isMoving(time_)) &&
           (!arcShown_ || arc_.isResting(kRestEpsilon)) && digits_.isResting();
}

void RingViewMotion::setCalm(bool calm) {
    if (calm) arc_.tuneCalm();
    else arc_.tune(arcResponse, arcDamping);
    digits_.setCalm(calm);
}

double RingViewMotion::lit(const std::string& key, bool target) const {
    const auto known = slices_.find(key);
    return known != slices_.end() ? known->second.lit.value(time_) : (target ? 1 : 0);
}

double RingViewMotion::focused(const std::string& key, bool target) const {
    const auto known = slices_.find(key);
    return known != slices_.end() ? known->second.focused.value(time_) : (target ? 1 : 0);
}

double RingViewMotion::arcFraction(double target) const {
    // A spring may run past its target: on the way to 1 a value of 1.02 is shown as 1.
    return arcShown_ ? std::clamp(arc_.value, 0.0, 1.0) : target;
}

// The stored fades describe group_ only, so a frame with another group gets its end state. The
// range check comes before the cast, which would turn -1 into a huge index.
double RingViewMotion::dimmed(int slot, std::optional<int> group) const {
    if (!groupSeen_ || group != group_ || slot < 0 || slot >= static_cast<int>(dims_.size()))
        return dimmedBeside(group, slot);
    return dims_[static_cast<std::size_t>(slot)].value(time_);
}

double RingViewMotion::hubVeil(double target) const { return veilShown_ ? veil_.value(time_) : target; }

} // namespace orvane
