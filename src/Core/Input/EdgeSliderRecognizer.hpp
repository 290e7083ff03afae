#pragma once

#include "Base/Math/Point.hpp"
#include "Core/Input/EdgeSide.hpp"
#include "Core/Input/TouchFrame.hpp"

#include <set>
#include <variant>

namespace orvane {

// Recognizes one finger sliding up or down along the left or right rim of the trackpad and reports the slide in
// whole steps of 5 % of the pad's height. Knows nothing of what the slide controls. A value type without a clock.
class EdgeSliderRecognizer {
public:
    struct Candidate { // one finger landed on a live rim; direction not yet known
        int id = 0;
        EdgeSide side = EdgeSide::left;
        Point start;
        friend bool operator==(const Candidate&, const Candidate&) = default;
    };
    struct Engaged { // the slide runs; anchorY is the height of the last reported step
        int id = 0;
        EdgeSide side = EdgeSide::left;
        double anchorY = 0;
        friend bool operator==(const Engaged&, const Engaged&) = default;
    };
    struct None { // nothing on the pad
        friend bool operator==(const None&, const None&) = default;
    };
    struct Blocked { // the current contacts are not an Edge Slider; waits until the pad is empty
        friend bool operator==(const Blocked&, const Blocked&) = default;
    };
    using Phase = std::variant<None, Candidate, Engaged, Blocked>;

    struct Began {
        EdgeSide side = EdgeSide::left;
        friend bool operator==(const Began&, const Began&) = default;
    };
    struct Moved {
        EdgeSide side = EdgeSide::left;
        int steps = 0; // positive when the finger moves up
        friend bool operator==(const Moved&, const Moved&) = default;
    };
    struct Ended {
        EdgeSide side = EdgeSide::left;
        friend bool operator==(const Ended&, const Ended&) = default;
    };
    struct Idle {
        friend bool operator==(const Idle&, const Idle&) = default;
    };
    using Event = std::variant<Idle, Began, Moved, Ended>;

    static constexpr float maxMajorAxis = 26;  // larger contacts are palms
    static constexpr double leftRimLimit = 0.1;
    static constexpr double rightRimLimit = 0.9;
    static constexpr double maxSidewaysDrift = 0.06;
    static constexpr double minTravel = 0.06;
    static constexpr double stepHeight = 0.05;

    explicit EdgeSliderRecognizer(std::set<EdgeSide> sides = {}) : sides(std::move(sides)) {}

    Event process(const TouchFrame& frame, bool isTypingCoolingDown);
    Event reset();
    bool isEngaged() const { return std::holds_alternative<Engaged>(phase); }

    // Moves a value by whole steps on a grid of `size`, first snapping a value between grid points to the one behind
    // it in the direction of travel; the result is clamped to lower…upper.
    static double stepped(double value, int steps, double size, double lower, double upper);

    std::set<EdgeSide> sides;
    Phase phase = None{};

private:
    Event processSingle(const TouchPoint& contact, bool isTypingCoolingDown);
};

} // namespace orvane
