/*
 * Recognizes a thumb resting in a corner zone while a second finger draws an arc, which arms a
 * spin. process() takes one frame at a time and hands it to the method for the current phase:
 * Waiting, ThumbAnchored, EvaluatingArc or Armed. During evaluation the second finger's positions
 * collect in candidatePath, and arcTest() judges them as the path grows. An accepted path also
 * seeds adaptiveCenter, which later spin frames update. A rejected gesture stays rejected until a
 * frame without touches arrives, so empty frames must be passed in too.
 */
#include "Core/Input/CornerThumbRecognizer.hpp"

#include "Core/Math/DetentAccumulator.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

// The thumb and the spinning finger must be at least this far apart.
constexpr double minThumbSpinnerDistance = 0.12;
// A point closer than this to the previous one does not lengthen the path.
constexpr double minPathSpacing = 0.008;

// The arc test judges nothing shorter than minJudgedLength; a path straighter than maxStraightness is rejected from
// straightLength on, an implausible circle from badCircleLength on, and anything not accepted from giveUpLength on.
constexpr std::size_t minPathPoints = 4;
constexpr double minJudgedLength = 0.055;
constexpr double straightLength = 0.14;
constexpr double maxStraightness = 0.992;
constexpr double badCircleLength = 0.16;
constexpr double giveUpLength = 0.28;
constexpr double minCircleRadius = 0.06;
constexpr double maxCircleRadius = 0.45;
constexpr double minCenterCoordinate = 0.12;
constexpr double maxCenterCoordinate = 0.88;
constexpr double minPointRadius = 0.05;
constexpr double minMeanRadius = 0.06;
constexpr double minTurnRadians = 8 * std::numbers::pi / 180;

// The result points into the frame's own touch list, so it must not be kept beyond the frame.
const TouchPoint* touchWithID(const TouchFrame& frame, int id) {
    for (const auto& touch : frame.touches)
        if (touch.id == id) return &touch;
    return nullptr;
}

double direction(Point from, Point to) { return std::atan2(to.y - from.y, to.x - from.x); }

} // namespace

CornerThumbRecognizer::CornerThumbRecognizer(CornerThumbZone zone) : zone(zone) {
    candidatePath.reserve(64);
}

void CornerThumbRecognizer::reset() {
    phase = Phase::Waiting{};
    candidatePath.clear();
    adaptiveCenter.reset(AdaptiveSpinCenter::defaultCenter);
}

// Leaves candidatePath and adaptiveCenter as they are; the empty frame that ends the rejection
// resets both.
void CornerThumbRecognizer::reject() { phase = Phase::RejectedUntilAllTouchesLift{}; }

// Checked only when a gesture starts from Waiting. Later frames follow the thumb by id and drift,
// not by size or zone.
bool CornerThumbRecognizer::mayBeThumb(const TouchPoint& touch) const {
    return touch.majorAxis <= maxPalmMajorAxis && contains(zone, touch.position.x, touch.position.y);
}

// The spinner's first position seeds the path. The origin is passed separately because an anchored
// thumb may already have moved, and that drift must keep counting.
void CornerThumbRecognizer::beginArc(const TouchPoint& thumb, Point thumbOrigin, const TouchPoint& spinner) {
    candidatePath.clear();
    candidatePath.push_back(spinner.position);
    phase = Phase::EvaluatingArc{thumb.id, thumbOrigin, spinner.id};
}

CornerThumbEvent CornerThumbRecognizer::process(const TouchFrame& frame, bool isTypingCoolingDown) {
    const auto n = frame.touches.size();
    if (n == 0) {
        // Read before reset() replaces the phase.
        const bool wasArmed = isArmed();
        reset();
        if (wasArmed) return CornerThumbEvent::Ended{};
        return CornerThumbEvent::Idle{};
    }
    if (n >= 3) {
        const bool wasArmed = isArmed();
        // Rejects instead of resetting, so lifting the third finger does not start a new gesture
        // with the two still down.
        reject();
        if (wasArmed) return CornerThumbEvent::Cancelled{};
        return CornerThumbEvent::Idle{};
    }
    // Comes before the typing check, so typing does not break off a spin under way. From here on a
    // frame has one or two touches.
    if (const auto* armed = std::get_if<Phase::Armed>(&phase.value)) return processArmed(frame, *armed);
    // Fingers landing while the user types are resting hands, not a gesture.
    if (isTypingCoolingDown) {
        reject();
        return CornerThumbEvent::Idle{};
    }
    if (phase.is<Phase::Waiting>()) return processWaiting(frame);
    if (const auto* anchored = std::get_if<Phase::ThumbAnchored>(&phase.value))
        return processThumbAnchored(frame, *anchored);
    if (const auto* evaluating = std::get_if<Phase::EvaluatingArc>(&phase.value))
        return processEvaluatingArc(frame, *evaluating);
    return CornerThumbEvent::Idle{}; // rejected: only an empty pad leaves it
}

CornerThumbEvent CornerThumbRecognizer::processWaiting(const TouchFrame& frame) {
    const auto& touches = frame.touches;
    if (touches.size() == 1) {
        if (mayBeThumb(touches[0])) {
            phase = Phase::ThumbAnchored{touches[0].id, touches[0].position};
        } else {
            reject();
        }
        return CornerThumbEvent::Idle{};
    }
    // The thumb must be inside the zone and the spinner outside, so at most one of the two orders
    // can fit.
    const auto fits = [&](const TouchPoint& thumb, const TouchPoint& spinner) {
        return mayBeThumb(thumb) && !contains(zone, spinner.position.x, spinner.position.y) &&
               distance(thumb.position, spinner.position) >= minThumbSpinnerDistance;
    };
    if (fits(touches[0], touches[1])) {
        beginArc(touches[0], touches[0].position, touches[1]);
    } else if (fits(touches[1], touches[0])) {
        beginArc(touches[1], touches[1].position, touches[0]);
    } else {
        reject();
    }
    return CornerThumbEvent::Idle{};
}

CornerThumbEvent CornerThumbRecognizer::processThumbAnchored(const TouchFrame& frame, Phase::ThumbAnchored anchored) {
    const auto& touches = frame.touches;
    const TouchPoint* thumb = nullptr;
    const TouchPoint* other = nullptr;
    if (touches[0].id == anchored.thumbID) {
        thumb = &touches[0];
        if (touches.size() == 2) other = &touches[1];
    } else if (touches.size() == 2 && touches[1].id == anchored.thumbID) {
        thumb = &touches[1];
        other = &touches[0];
    }
    // Drift is measured from the anchor point, not the previous frame, so a slow slide adds up.
    if (!thumb || distance(thumb->position, anchored.thumbOrigin) >= maxThumbDriftPreArm) {
        reject();
        return CornerThumbEvent::Idle{};
    }
    if (!other || other->id == anchored.thumbID) return CornerThumbEvent::Idle{};
    if (contains(zone, other->position.x, other->position.y) ||
        distance(thumb->position, other->position) < minThumbSpinnerDistance) {
        reject();
        return CornerThumbEvent::Idle{};
    }
    beginArc(*thumb, anchored.thumbOrigin, *other);
    return CornerThumbEvent::Idle{};
}

CornerThumbEvent CornerThumbRecognizer::processArmed(const TouchFrame& frame, Phase::Armed armed) {
    const TouchPoint* thumb = touchWithID(frame, armed.thumbID);
    if (!thumb || distance(thumb->position, armed.thumbOrigin) >= maxThumbDriftArmed) {
        // Goes back to Waiting, so touches still down are judged afresh in the next frame.
        reset();
        return CornerThumbEvent::Cancelled{};
    }
    if (const TouchPoint* spinner = touchWithID(frame, armed.spinnerID)) {
        const Point p = spinner->position;
        return CornerThumbEvent::Spinning{p, adaptiveCenter.update(p), frame.timestamp};
    }
    // Only the thumb is left: the spin ends, and a new finger may arm again without lifting the thumb.
    candidatePath.clear();
    adaptiveCenter.reset(AdaptiveSpinCenter::defaultCenter);
    // Anchors at the thumb's present position, so drift during the finished spin does not count
    // against the next one.
    phase = Phase::ThumbAnchored{armed.thumbID, thumb->position};
    return CornerThumbEvent::Ended{};
}

CornerThumbEvent CornerThumbRecognizer::processEvaluatingArc(const TouchFrame& frame, Phase::EvaluatingArc evaluating) {
    const TouchPoint* thumb = touchWithID(frame, evaluating.thumbID);
    if (frame.touches.size() == 1) {
        // The spinner lifted before arming. The thumb keeps its old origin, so repeated attempts
        // share one drift allowance.
        if (thumb && distance(thumb->position, evaluating.thumbOrigin) < maxThumbDriftPreArm) {
            candidatePath.clear();
            phase = Phase::ThumbAnchored{evaluating.thumbID, evaluating.thumbOrigin};
        } else {
            reject();
        }
        return CornerThumbEvent::Idle{};
    }
    const TouchPoint* spinner = touchWithID(frame, evaluating.spinnerID);
    if (!thumb || !spinner || distance(thumb->position, evaluating.thumbOrigin) >= maxThumbDriftPreArm) {
        reject();
        return CornerThumbEvent::Idle{};
    }
    const Point p = spinner->position;
    // An unchanged path gets the same verdict as before, which was "undecided".
    if (!candidatePath.empty() && distance(p, candidatePath.back()) < minPathSpacing) return CornerThumbEvent::Idle{};
    candidatePath.push_back(p);

    const ArcVerdict verdict = arcTest();
    switch (verdict.kind) {
    case ArcVerdict::Kind::undecided:
        return CornerThumbEvent::Idle{};
    case ArcVerdict::Kind::reject:
        reject();
        return CornerThumbEvent::Idle{};
    case ArcVerdict::Kind::accept:
        break;
    }
    // Replays the path from the fitted centre so the estimate has taken in every point before the
    // spin begins; this has to precede clearing the path.
    adaptiveCenter.reset(verdict.center);
    for (const Point& point : candidatePath) adaptiveCenter.update(point);
    phase = Phase::Armed{evaluating.thumbID, evaluating.thumbOrigin, evaluating.spinnerID};
    candidatePath.clear();
    return CornerThumbEvent::Armed{adaptiveCenter.center(), p, frame.timestamp};
}

CornerThumbRecognizer::ArcVerdict CornerThumbRecognizer::arcTest() const {
    using Kind = ArcVerdict::Kind;
    const auto& path = candidatePath;
    const std::size_t k = path.size();
    if (k < minPathPoints) return {};
    double length = 0;
    for (std::size_t i = 1; i < k; ++i) length += distance(path[i - 1], path[i]);
    if (length < minJudgedLength) return {};

    const Point first = path.front();
    // With four points this is the third, path[2].
    const Point middle = path[k / 2];
    const Point last = path.back();
    const double straightness = distance(first, last) / length; // length is at least minJudgedLength here
    // At length 0.14, ends more than about 0.1389 apart count as a straight line.
    if (length >= straightLength && straightness > maxStraightness) return {Kind::reject, {}};

    const auto circle = AdaptiveSpinCenter::circumcircle(first, middle, last);
    if (!circle || circle->radius < minCircleRadius || circle->radius > maxCircleRadius)
        return {length >= badCircleLength ? Kind::reject : Kind::undecided, {}};
    // Limits the centre after the radius check: an x of 0.95 becomes 0.88, and the angles and
    // radii below are measured from there.
    const Point center{std::clamp(circle->center.x, minCenterCoordinate, maxCenterCoordinate),
                       std::clamp(circle->center.y, minCenterCoordinate, maxCenterCoordinate)};

    double sweep = 0;
    double radiusSum = 0;
    double previousAngle = 0;
    for (std::size_t i = 0; i < k; ++i) {
        const double r = distance(path[i], center);
        // Close to the centre a tiny movement swings the angle widely, so the path stays
        // undecided.
        if (r < minPointRadius) return {};
        radiusSum += r;
        const double angle = direction(center, path[i]);
        // Steps are signed, so moving back and forth cancels out. Plain subtraction would jump by
        // a full turn where atan2 wraps at ±π.
        if (i > 0) sweep += DetentAccumulator::unwrappedAngleDelta(previousAngle, angle);
        previousAngle = angle;
    }
    const double mean = radiusSum / static_cast<double>(k);
    if (mean < minMeanRadius) return {};
    double squares = 0;
    for (const Point& point : path) {
        const double deviation = distance(point, center) - mean;
        squares += deviation * deviation;
    }
    // Dividing by the mean makes the spread relative: a deviation of 0.01 on a mean radius of 0.1
    // gives 0.1, whatever the circle's size.
    const double spread = std::sqrt(squares / static_cast<double>(k)) / mean;
    if (length >= straightLength && spread > maxNormalizedRadialStdDev) return {Kind::reject, {}};

    // The bend between the path's two halves, near zero for a straight stroke. Sweep alone could
    // pass for one, since a line going past a centre also sweeps an angle.
    const double turn =
        DetentAccumulator::unwrappedAngleDelta(direction(first, middle), direction(middle, last));
    // Absolute values accept both directions of rotation.
    if (std::abs(sweep) >= minArmSweepRadians && spread <= maxNormalizedRadialStdDev && std::abs(turn) >= minTurnRadians)
        return {Kind::accept, center};
    return {length >= giveUpLength ? Kind::reject : Kind::undecided, {}};
}

} // namespace orvane
