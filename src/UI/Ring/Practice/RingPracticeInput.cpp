#include "UI/Ring/Practice/RingPracticeInput.hpp"

#include "Core/Ring/RingKeyPolicy.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane {

namespace {

using Event = RingSession::Event;

} // namespace

RingPracticeInput::RingPracticeInput(RingPresentation& model)
    : model_(model), wheel_(makeAccumulator()), spin_(makeAccumulator()) {}

DetentAccumulator RingPracticeInput::makeAccumulator() {
    // Measures the pointer's angle about the Ring's centre in a unit square over the Ring: a dead zone of 24 points
    // (0.08 of 300) and a detent every 15 degrees.
    return DetentAccumulator({0.5, 0.5}, 0.08, 15, CoordinateOrientation::bottomLeftYUp);
}

Point RingPracticeInput::ringPoint(Point viewPoint, Size viewSize, double scale) {
    const double s = std::max(scale, 0.1);
    return {(viewPoint.x - viewSize.width / 2) / s, (viewSize.height / 2 - viewPoint.y) / s};
}

void RingPracticeInput::send(const Event& event) { model_.send(event, model_.session().generation()); }

void RingPracticeInput::hoverEntered(Point point) {
    model_.isHoverSuspended = false;
    send(Event::move(point));
}

void RingPracticeInput::hoverMoved(Point point) {
    model_.isHoverSuspended = false;
    send(Event::move(point));
}

void RingPracticeInput::hoverExited() {
    // No dwell timer is armed while the pointer is away from the stage.
    model_.isHoverSuspended = true;
    send(Event::hoverEnded());
}

void RingPracticeInput::pressed(Point point, double timestamp) {
    press_ = std::monostate{};
    const bool wasPinned = model_.session().isTurnPinned();
    send(Event::move(point));
    const std::vector<int> path = RingPresentation::selectionOf(model_.session().state()).path;
    send(Event::click());
    if (!model_.isVisible().get()) return; // the click fired, set a level or ended the Ring
    if (RingPresentation::selectionOf(model_.session().state()).path == path) {
        spin_.reset();
        press_ = Turning{wasPinned, point, false};
        ingestDrag(point, timestamp); // the turn is measured from the press
    } else {
        press_ = Group{point, false};
    }
}

void RingPracticeInput::dragged(Point point, double timestamp) {
    if (auto* turning = std::get_if<Turning>(&press_)) {
        turning->moved = turning->moved || distance(point, turning->start) >= dragThreshold;
        ingestDrag(point, timestamp);
    } else if (auto* group = std::get_if<Group>(&press_)) {
        group->moved = group->moved || distance(point, group->start) >= dragThreshold;
        if (!group->moved) return;
        // The pointer may now travel onto a child of the open fan.
        model_.isHoverSuspended = false;
        send(Event::move(point));
    }
}

void RingPracticeInput::released(Point point) {
    const Press press = std::exchange(press_, std::monostate{});
    if (const auto* turning = std::get_if<Turning>(&press)) {
        // The first click on a Knob engages it pinned and a dragged press keeps it turning; a still click on a
        // Knob that was already turning lets it go.
        if (turning->wasPinned && !turning->moved) send(Event::release());
    } else if (const auto* group = std::get_if<Group>(&press)) {
        // Dragging from the group's press onto a child and letting go fires the child; a still press leaves the
        // fan open.
        if (!group->moved) return;
        model_.isHoverSuspended = false;
        send(Event::move(point));
        send(Event::release());
    }
}

void RingPracticeInput::ingestDrag(Point point, double timestamp) {
    const double reach = 2 * RingPresentation::configuration().outerRadius();
    const DetentStep step = spin_.ingest({point.x / reach + 0.5, point.y / reach + 0.5}, timestamp);
    send(Event::move(point));
    send(Event::spin(step.clockwiseAngleDeltaRadians));
    send(Event::detents(static_cast<double>(step.detentsDelta)));
    feelDetents(step, timestamp);
}

void RingPracticeInput::feelDetents(const DetentStep& step, double timestamp) {
    const auto& feel = model_.collaborators();
    if (feel.haptics) feel.haptics->fireDetent(step.detentsDelta, model_.now());
    if (step.detentsDelta != 0 && feel.audio) feel.audio->playTick(step.normalizedSpeed(), timestamp);
}

bool RingPracticeInput::scrolled(double delta, bool precise, double timestamp) {
    const double units = precise ? delta / pointsPerWheelDetent : delta;
    if (units == 0 || !std::isfinite(units)) return false;
    send(Event::wheelStarted()); // a Knob under the pointer engages, pinned
    if (!model_.session().state().is<RingSession::State::Adjusting>()) return false;
    if (wheelGeneration_ != model_.session().generation()) {
        // Each Ring starts with a clean wheel remainder.
        wheel_.reset();
        wheelGeneration_ = model_.session().generation();
    }
    const DetentStep step =
        wheel_.ingestDirectClockwiseRadians(units * wheel_.degreesPerDetent() * std::numbers::pi / 180, timestamp);
    send(Event::detents(static_cast<double>(step.detentsDelta)));
    feelDetents(step, timestamp);
    return true;
}

bool RingPracticeInput::keyPressed(std::int64_t keyCode, std::uint64_t flags, bool isRepeat) {
    const auto event = RingKeyPolicy::event(keyCode, flags, TriggerModifier::fn, model_.isVisible().get());
    if (!event) return false;
    // The turning keys repeat; the others act once per press.
    if (isRepeat && !RingKeyPolicy::allowsRepeat(*event)) return true;
    press_ = std::monostate{};
    send(*event);
    return true;
}

} // namespace orvane
