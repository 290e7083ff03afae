/*
 * Maps one turn of the Ring onto the shared wind-up timer. `read()` opens the turn by clearing the
 * acted flag and remembering the minutes shown; `write()` leaves the timer alone, and `commit()`
 * or `press()` then changes it. The timer's own state decides what a press does and which labels
 * appear.
 */
#include "Core/Knob/TimerKnobTarget.hpp"

#include <cmath>
#include <variant>

namespace orvane {

bool TimerKnobTarget::isCounting() const {
    const auto& state = timer_->state().get();
    return std::holds_alternative<WindUpTimer::Running>(state) || std::holds_alternative<WindUpTimer::Paused>(state);
}

KnobReadback TimerKnobTarget::read(Point) {
    // Each reading begins a new turn; without this reset, presses would stay ignored after the
    // first action.
    startedThisTurn_ = false;
    shown_ = timer_->knobMinutes();
    return KnobReadback::value(*shown_);
}

std::optional<double> TimerKnobTarget::write(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

bool TimerKnobTarget::commit(double minutes) {
    // Left where the running countdown stands: it goes on undisturbed.
    if (isCounting() && shown_ && minutes == *shown_) return true;
    timer_->start(minutes);
    // Reads back what the timer made of the value, since `start()` rounds and clamps it: 120 comes
    // back as 90.
    shown_ = timer_->knobMinutes();
    startedThisTurn_ = true;
    return true;
}

void TimerKnobTarget::press() {
    // A commit that started the timer sets this flag, so a press following it in the same turn
    // does not pause the new countdown at once.
    if (startedThisTurn_) return;
    const auto& state = timer_->state().get();
    if (std::holds_alternative<WindUpTimer::Paused>(state)) {
        timer_->resume();
    } else if (std::holds_alternative<WindUpTimer::Running>(state)) {
        timer_->pause();
    } else {
        // Before any reading there are no shown minutes, so the last started length stands in.
        timer_->start(shown_.value_or(timer_->lastMinutes().get()));
    }
    startedThisTurn_ = true;
}

std::optional<std::string> TimerKnobTarget::detail() const {
    const auto& state = timer_->state().get();
    if (std::holds_alternative<WindUpTimer::Running>(state)) return "min left";
    if (std::holds_alternative<WindUpTimer::Paused>(state)) return "paused";
    return std::nullopt;
}

std::optional<std::string> TimerKnobTarget::pressTitle() const {
    const auto& state = timer_->state().get();
    if (std::holds_alternative<WindUpTimer::Running>(state)) return "Pause";
    if (std::holds_alternative<WindUpTimer::Paused>(state)) return "Resume";
    return "Start";
}

} // namespace orvane
