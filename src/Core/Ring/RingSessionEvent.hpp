#pragma once

#include "Base/Math/Point.hpp"

#include <variant>

namespace orvane {

// One input to a Ring session.
class RingSessionEvent {
public:
    // The pointer is now here, in the anchor's coordinate space.
    struct Move {
        Point point;
        friend bool operator==(const Move&, const Move&) = default;
    };
    // A mouse-wheel turn, in signed detent steps.
    struct Wheel {
        double detents;
        friend bool operator==(const Wheel&, const Wheel&) = default;
    };
    // A signed increment of finger rotation on the trackpad, in radians.
    struct Spin {
        double radians;
        friend bool operator==(const Spin&, const Spin&) = default;
    };
    // Signed detent steps for the Knob being turned.
    struct Detents {
        double steps;
        friend bool operator==(const Detents&, const Detents&) = default;
    };
    // A number key 1–8.
    struct Number {
        int number;
        friend bool operator==(const Number&, const Number&) = default;
    };
    // Payload-free cases.
    struct Tick { friend bool operator==(Tick, Tick) = default; };                 // a dwell or fan deadline passed
    struct HoverEnded { friend bool operator==(HoverEnded, HoverEnded) = default; };
    struct WheelStarted { friend bool operator==(WheelStarted, WheelStarted) = default; };
    struct Click { friend bool operator==(Click, Click) = default; };
    struct Release { friend bool operator==(Release, Release) = default; };       // the trigger was let go
    struct Escape { friend bool operator==(Escape, Escape) = default; };
    struct Press { friend bool operator==(Press, Press) = default; };             // the Knob press key
    struct NextRing { friend bool operator==(NextRing, NextRing) = default; };   // handled by the owner
    struct Cancel { friend bool operator==(Cancel, Cancel) = default; };

    using Value = std::variant<Move, Wheel, Spin, Detents, Number, Tick, HoverEnded, WheelStarted, Click, Release,
                               Escape, Press, NextRing, Cancel>;

    template <class Case>
    RingSessionEvent(Case event) : value_(std::move(event)) {} // NOLINT(google-explicit-constructor)

    static RingSessionEvent move(Point point) { return Move{point}; }
    static RingSessionEvent move(double x, double y) { return Move{{x, y}}; }
    static RingSessionEvent wheel(double detents) { return Wheel{detents}; }
    static RingSessionEvent spin(double radians) { return Spin{radians}; }
    static RingSessionEvent detents(double steps) { return Detents{steps}; }
    static RingSessionEvent number(int number) { return Number{number}; }
    static RingSessionEvent tick() { return Tick{}; }
    static RingSessionEvent hoverEnded() { return HoverEnded{}; }
    static RingSessionEvent wheelStarted() { return WheelStarted{}; }
    static RingSessionEvent click() { return Click{}; }
    static RingSessionEvent release() { return Release{}; }
    static RingSessionEvent escape() { return Escape{}; }
    static RingSessionEvent press() { return Press{}; }
    static RingSessionEvent nextRing() { return NextRing{}; }
    static RingSessionEvent cancel() { return Cancel{}; }

    const Value& value() const { return value_; }

    friend bool operator==(const RingSessionEvent&, const RingSessionEvent&) = default;

private:
    Value value_;
};

} // namespace orvane
