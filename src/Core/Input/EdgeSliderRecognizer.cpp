/*
 * Turns frames with one finger-sized contact on the rim into begin, step and end events. process()
 * filters the touches and hands a lone remaining one to processSingle(), which moves phase from
 * None through Candidate to Engaged, or to Blocked. Once Blocked, only an empty frame or reset()
 * allows a new slide.
 */
#include "Core/Input/EdgeSliderRecognizer.hpp"
#include "Base/Support/Overloaded.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvane {
namespace {

// Travel that is a whole number of steps must count as such despite rounding (0.30 − 0.35 is −0.0499…).
constexpr double gridTolerance = 1e-9;

} // namespace

EdgeSliderRecognizer::Event EdgeSliderRecognizer::process(const TouchFrame& frame, bool isTypingCoolingDown) {
    const TouchPoint* single = nullptr;
    int candidates = 0;
    for (const auto& touch : frame.touches) {
        // Large contacts are skipped here, so a palm beside one finger does not stop a slide,
        // while a palm alone leaves no candidate and blocks.
        if (touch.majorAxis > maxMajorAxis) continue;
        single = &touch;
        ++candidates;
    }
    if (candidates == 1) return processSingle(*single, isTypingCoolingDown);

    Event event = Idle{};
    // The phase is replaced below, so Ended is reported once even if further such frames follow.
    if (const auto* engaged = std::get_if<Engaged>(&phase)) event = Ended{engaged->side};
    if (frame.touches.empty()) {
        phase = None{};
    } else {
        phase = Blocked{};
    }
    return event;
}

EdgeSliderRecognizer::Event EdgeSliderRecognizer::processSingle(const TouchPoint& contact, bool isTypingCoolingDown) {
    const Point p = contact.position;
    // A candidate is dropped as well, but a slide already engaged runs on through typing.
    if (isTypingCoolingDown && !isEngaged()) {
        phase = Blocked{};
        return Idle{};
    }
    return std::visit(
        Overloaded{
            [&](const Candidate& candidate) -> Event {
                const double drift = std::abs(p.x - candidate.start.x);
                if (contact.id != candidate.id || drift > maxSidewaysDrift) {
                    phase = Blocked{};
                    return Idle{};
                }
                const double travel = std::abs(p.y - candidate.start.y);
                if (travel < minTravel) return Idle{};
                // Travel of 0.07 with a drift of 0.03 engages, since 0.07 exceeds 0.06; with a
                // drift of 0.04 it would need more than 0.08 and is blocked.
                if (travel > 2 * drift) {
                    // The side is copied first because assigning phase destroys the candidate that
                    // this reference points into.
                    const EdgeSide side = candidate.side;
                    // The anchor is the landing height, so the travel spent on recognition still
                    // counts towards the first reported steps.
                    phase = Engaged{candidate.id, side, candidate.start.y};
                    return Began{side};
                }
                phase = Blocked{};
                return Idle{};
            },
            [&](const Engaged& engaged) -> Event {
                const EdgeSide side = engaged.side;
                if (contact.id != engaged.id) {
                    phase = Blocked{};
                    return Ended{side};
                }
                const double q = (p.y - engaged.anchorY) / stepHeight;
                // The tolerance pushes away from zero, in the direction of travel, before the
                // fraction is cut off.
                const int steps = static_cast<int>(std::trunc(q + std::copysign(gridTolerance, q)));
                if (steps == 0) return Idle{};
                // The anchor advances by the reported steps only, so the rest carries over: a move
                // of 0.12 gives q = 2.4, reports 2 steps and keeps 0.02 for the next frame.
                std::get<Engaged>(phase).anchorY += steps * stepHeight;
                return Moved{side, steps};
            },
            [&](const None&) -> Event {
                std::optional<EdgeSide> side;
                if (p.x < leftRimLimit) side = EdgeSide::left;
                if (p.x > rightRimLimit) side = EdgeSide::right;
                if (side && sides.contains(*side)) {
                    phase = Candidate{contact.id, *side, p};
                } else {
                    // A finger that lands away from a live rim stays blocked even if it later
                    // slides onto one.
                    phase = Blocked{};
                }
                return Idle{};
            },
            [&](const Blocked&) -> Event { return Idle{}; },
        },
        phase);
}

EdgeSliderRecognizer::Event EdgeSliderRecognizer::reset() {
    Event event = Idle{};
    if (const auto* engaged = std::get_if<Engaged>(&phase)) event = Ended{engaged->side};
    phase = None{};
    return event;
}

double EdgeSliderRecognizer::stepped(double value, int steps, double size, double lower, double upper) {
    // Written as a negation so that a NaN size is refused too.
    if (steps == 0 || !(size > 0) || !std::isfinite(value)) return value;
    double q = value / size;
    // A value that sits on a grid point up to rounding (0.1 × 3 is 0.30000000000000004) is on it; otherwise a step
    // back from it could land where it started.
    if (const double nearest = std::round(q); std::abs(q - nearest) < gridTolerance) q = nearest;
    // With size 0.05, a value of 0.37 has q = 7.4: one step up takes floor 7 and gives 0.40, one
    // step down takes ceil 8 and gives 0.35.
    const double base = steps > 0 ? std::floor(q) : std::ceil(q);
    return std::min(std::max(size * (base + steps), lower), upper);
}

} // namespace orvane
