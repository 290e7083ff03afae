/*
 * Turns strokes along a screen edge into writes to a Knob's target and mirrors the result in the
 * HUD's model. begin() reads the target once and opens the stroke, move() steps on from the kept
 * value, and end() or stop() closes it. A non-null target_ marks the stroke as open, while knob_
 * and value_ outlive it so that render() can still use them.
 */
#include "Core/Edge/EdgeSliderController.hpp"

#include "Base/Support/Overloaded.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvane {

EdgeSliderController::EdgeSliderController(Services services, EdgeHUD::Services hud, bool presentsHUD)
    : services_(std::move(services)), hud_(std::move(hud), presentsHUD) {
    // Null entries are skipped, and emplace keeps the first target when two share an identifier.
    for (const auto& target : services_.targets)
        if (target) targets_.emplace(target->id(), target);
}

double EdgeSliderController::stepSize(const RingKnob& knob) { return knob.isRelative() ? 1 : 5; }

double EdgeSliderController::stepped(const RingKnob& knob, double value, int steps) {
    if (steps == 0 || !std::isfinite(value)) return value;
    const double step = stepSize(knob);
    const double q = value / step;
    // Floor or ceiling picks the grid line behind the direction of travel. With a step of 5, 42
    // becomes 45 for +1 (floor 8, plus 1, times 5) and 40 for -1 (ceiling 9, minus 1, times 5).
    double next = step * ((steps > 0 ? std::floor(q) : std::ceil(q)) + steps);
    // Clamping assigns the limit itself, so stepping outwards from a limit returns exactly the
    // same number, which move() recognizes as the end stop.
    if (next < knob.range().lower) next = knob.range().lower;
    if (!(next < knob.range().upper)) next = knob.range().upper;
    return next;
}

void EdgeSliderController::begin(EdgeSide side) {
    // Cleared ahead of the early returns, so a stroke that can't open leaves move() without a
    // target.
    target_.reset();
    // A stroke on a side that is off, or whose Knob has no target, is ignored: the last stroke's Knob, value and
    // texts stay as they were.
    const auto id = knobID(settings.assignment(side));
    if (!id) return;
    const KnobLibrary::Entry* entry = KnobLibrary::entry(*id);
    const auto found = targets_.find(std::string(*id));
    if (!entry || found == targets_.end()) return;

    const Point pointer = (services_.pointer ? services_.pointer() : std::nullopt).value_or(Point{});
    EdgeHUDModel& model = hud_.model();
    model.symbol.set(entry->symbol);
    model.title.set(entry->title);

    const std::shared_ptr<KnobTarget>& target = found->second;
    // Only a finite value opens the stroke by setting target_; the other outcomes set a reason,
    // and the HUD still appears to show it.
    std::visit(Overloaded{
                   [&](const KnobReadback::Value& read) {
                       if (!std::isfinite(read.value)) {
                           model.unavailable.set(std::string(cantRead));
                           return;
                       }
                       knob_ = entry->knob.withValue(read.value);
                       value_ = knob_->value();
                       target_ = target;
                       model.note.set(target->detail());
                       // render() returns early while a reason is set, so one left by an earlier
                       // stroke must go first.
                       model.unavailable.set(std::nullopt);
                       if (services_.audio) services_.audio->warmUp();
                       if (services_.haptics) services_.haptics->fireModeSwitchBump();
                   },
                   // A range of the target's own can't be stepped on the catalog's grid.
                   [&](const KnobReadback::Ranged&) { model.unavailable.set(std::string(cantRead)); },
                   [&](const KnobReadback::Unavailable& read) { model.unavailable.set(read.reason); },
               },
               target->read(pointer).kind);
    render();
    hud_.show(side, pointer);
}

void EdgeSliderController::move(int steps) {
    if (!target_ || !knob_) return;
    const double next = stepped(*knob_, value_, steps);
    const double now = services_.clock ? services_.clock->now() : 0;
    if (next == value_) {
        if (services_.haptics) services_.haptics->fireEndStop(now);
        hud_.nudgeEndStop(steps > 0 ? 1 : -1);
        return;
    }
    // A refused write closes the stroke: value_ stays where it was, and further moves are ignored
    // until a begin() succeeds.
    if (!target_->write(next)) {
        target_.reset();
        hud_.model().unavailable.set(std::string(cantChange));
    } else {
        // The stroke carries on from the value it asked for. Devices round to their own steps (a sound server's
        // 40 % reads back as 39.999 %), and stepping from the read-back would compute the same grid value again
        // and stall the stroke there.
        value_ = next;
        if (services_.haptics) services_.haptics->fireDetent(steps, now);
        if (services_.audio) services_.audio->playTick(std::min(std::abs(steps) * 0.35, 1.0), now);
    }
    render();
}

void EdgeSliderController::render() {
    EdgeHUDModel& model = hud_.model();
    if (!knob_) {
        model.valueText.set("");
        model.progress.set(std::nullopt);
        return;
    }
    const RingKnob k = knob_->withValue(value_);
    if (model.unavailable.get()) return;

    if (k.isRelative()) {
        model.valueText.set(k.text(k.value()));
        model.progress.set(std::nullopt);
    } else {
        const std::string& unit = k.unit();
        model.valueText.set(k.text(k.value()) + (unit == "%" || unit.empty() ? unit : " " + unit));
        const double span = k.range().upper - k.range().lower;
        // In a range of 0 to 100, 45 fills 0.45 of the bar; an empty or infinite span gives 0
        // instead of a meaningless quotient.
        model.progress.set(std::isfinite(span) && span > 0
                               ? std::clamp((k.value() - k.range().lower) / span, 0.0, 1.0)
                               : 0.0);
    }
    std::optional<std::string> note = target_ ? target_->detail() : std::nullopt;
    // The target's own note takes precedence over this one.
    if (!note && k.unit() == "%" && k.value() < 0) note = EdgeHUDModel::subZero;
    model.note.set(note);
}

void EdgeSliderController::end() {
    target_.reset();
    hud_.hide(hideDelay);
}

void EdgeSliderController::stop() {
    target_.reset();
    hud_.hideImmediate();
}

} // namespace orvane
