#include "Core/Onboarding/SpinAndFlickGame.hpp"

#include <cmath>
#include <cstdint>

namespace orvane {

namespace {

// A goal's value as the instruction shows it: whole, truncated toward zero, without grouping.
std::string whole(double value) { return std::to_string(static_cast<std::int64_t>(std::trunc(value))); }

// A Knob goal is met by a commit of that Knob within half a unit of its value.
bool commitMeets(const RingOutput& output, const std::string& knob, double value) {
    const auto* commit = output.as<RingOutput::KnobCommitted>();
    return commit && commit->knob.id() == knob && std::abs(commit->knob.value() - value) < 0.5;
}

} // namespace

std::string SpinAndFlickGame::Goal::instruction() const {
    if (const auto* fire = std::get_if<Fire>(&value_)) return "Flick to " + fire->title + " and click";
    if (const auto* pick = std::get_if<Pick>(&value_)) return "Rest on " + pick->title + ", then pick " + whole(pick->value);
    const auto& turn = std::get<Turn>(value_);
    return "Scroll or spin " + turn.title + " to exactly " + whole(turn.value) + " " + turn.unit + ", then click to set";
}

bool SpinAndFlickGame::Goal::isMetBy(const RingOutput& output) const {
    if (const auto* fire = std::get_if<Fire>(&value_)) {
        const auto* action = output.as<RingOutput::Action>();
        return action && action->action == fire->action;
    }
    if (const auto* pick = std::get_if<Pick>(&value_)) return commitMeets(output, pick->knob, pick->value);
    const auto& turn = std::get<Turn>(value_);
    return commitMeets(output, turn.knob, turn.value);
}

const std::vector<SpinAndFlickGame::Goal>& SpinAndFlickGame::standardGoals() {
    static const std::vector<Goal> goals{Goal::fire(RingAction::system("darkMode"), "Dark Mode"),
                                         Goal::pick("volume", "Volume", 25),
                                         Goal::turn("timer", "Wind-Up Timer", 20, "min")};
    return goals;
}

void SpinAndFlickGame::start(double at) {
    completed_ = 0;
    startedAt_ = at;
    finishedAt_.reset();
}

void SpinAndFlickGame::postpone(double seconds) {
    if (startedAt_ && !finishedAt_ && seconds > 0) *startedAt_ += seconds;
}

const SpinAndFlickGame::Goal* SpinAndFlickGame::current() const {
    return isWon() ? nullptr : &goals_[static_cast<std::size_t>(completed_)];
}

double SpinAndFlickGame::remaining(double at) const {
    if (!startedAt_) return duration;
    // The time passed first: a start time and the duration added up can come out a hair past a whole second (the
    // clock would read 0:46 at the start).
    const double left = duration - (finishedAt_.value_or(at) - *startedAt_);
    return left < 0 ? 0 : left;
}

bool SpinAndFlickGame::isOver(double at) const {
    if (isWon()) return true;
    return startedAt_ && remaining(at) == 0;
}

bool SpinAndFlickGame::record(const RingOutput& output, double at) {
    if (!startedAt_ || isWon() || remaining(at) <= 0) return false;
    if (!current()->isMetBy(output)) return false;
    ++completed_;
    if (isWon()) finishedAt_ = at;
    return true;
}

} // namespace orvane
