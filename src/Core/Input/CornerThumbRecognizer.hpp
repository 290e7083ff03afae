#pragma once

#include "Base/Math/Point.hpp"
#include "Core/Input/CornerThumbEvent.hpp"
#include "Core/Input/TouchFrame.hpp"
#include "Core/Math/AdaptiveSpinCenter.hpp"
#include "Core/Models/CornerThumbZone.hpp"

#include <numbers>
#include <type_traits>
#include <variant>
#include <vector>

namespace orvane {

// Recognizes a thumb resting in a corner of the trackpad while another finger draws a circle: tests the second
// finger's path until it is surely an arc (not a scroll, swipe or typing), then follows it and refines the spin
// centre. A value type without a clock; all distances are in normalized trackpad units.
class CornerThumbRecognizer {
public:
    struct Phase {
        struct ThumbAnchored { // a thumb rests in the zone
            int thumbID = 0;
            Point thumbOrigin;
            friend bool operator==(const ThumbAnchored&, const ThumbAnchored&) = default;
        };
        struct EvaluatingArc { // a second finger moves; its path is being tested
            int thumbID = 0;
            Point thumbOrigin;
            int spinnerID = 0;
            friend bool operator==(const EvaluatingArc&, const EvaluatingArc&) = default;
        };
        struct Armed { // the spin runs
            int thumbID = 0;
            Point thumbOrigin;
            int spinnerID = 0;
            friend bool operator==(const Armed&, const Armed&) = default;
        };
        struct Waiting {
            friend bool operator==(const Waiting&, const Waiting&) = default;
        };
        struct RejectedUntilAllTouchesLift { // these contacts are not a corner-thumb gesture
            friend bool operator==(const RejectedUntilAllTouchesLift&, const RejectedUntilAllTouchesLift&) = default;
        };
        using Value = std::variant<Waiting, ThumbAnchored, EvaluatingArc, Armed, RejectedUntilAllTouchesLift>;

        template <class Case>
            requires std::is_constructible_v<Value, Case> && (!std::is_same_v<Case, Phase>)
        Phase(Case c) : value(std::move(c)) {} // NOLINT(google-explicit-constructor)
        template <class Case>
        bool is() const { return std::holds_alternative<Case>(value); }
        friend bool operator==(const Phase&, const Phase&) = default;

        Value value;
    };

    explicit CornerThumbRecognizer(CornerThumbZone zone);

    // Advances by one frame; isTypingCoolingDown says whether the typing cool-down runs at the frame's time.
    CornerThumbEvent process(const TouchFrame& frame, bool isTypingCoolingDown);
    void reset();
    bool isArmed() const { return phase.is<Phase::Armed>(); }

    CornerThumbZone zone;
    double maxThumbDriftPreArm = 0.03;
    double maxThumbDriftArmed = 0.065;
    double minArmSweepRadians = std::numbers::pi / 10;
    double maxNormalizedRadialStdDev = 0.22;
    float maxPalmMajorAxis = 26;
    Phase phase = Phase::Waiting{};
    std::vector<Point> candidatePath;
    AdaptiveSpinCenter adaptiveCenter;

private:
    struct ArcVerdict {
        enum class Kind { undecided, reject, accept } kind = Kind::undecided;
        Point center;
    };

    CornerThumbEvent processArmed(const TouchFrame& frame, Phase::Armed armed);
    CornerThumbEvent processWaiting(const TouchFrame& frame);
    CornerThumbEvent processThumbAnchored(const TouchFrame& frame, Phase::ThumbAnchored anchored);
    CornerThumbEvent processEvaluatingArc(const TouchFrame& frame, Phase::EvaluatingArc evaluating);
    ArcVerdict arcTest() const;
    bool mayBeThumb(const TouchPoint& touch) const;
    void beginArc(const TouchPoint& thumb, Point thumbOrigin, const TouchPoint& spinner);
    void reject();
};

} // namespace orvane
