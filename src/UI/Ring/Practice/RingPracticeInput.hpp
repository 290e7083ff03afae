#pragma once

#include "Base/Math/Point.hpp"
#include "Base/Math/Size.hpp"
#include "Core/Math/DetentAccumulator.hpp"
#include "UI/Ring/RingPresentation.hpp"

#include <cstdint>
#include <variant>

namespace orvane {

// Drives a practice Ring with ordinary window input: the pointer focuses slices, a click fires or engages, circling
// with the button down turns a Knob in detents, the wheel turns a Knob, and the Ring's keys work. Points are Ring
// points: relative to the Ring's centre, y up, in the unscaled canvas. Plays the same detent feel as the live Ring.
// Main thread only; it never owns or ends the presentation.
class RingPracticeInput {
public:
    // A press becomes a drag once the pointer is this far (Ring points) from where it went down.
    static constexpr double dragThreshold = 4;
    // Trackpad scrolling of this many points turns one detent; a notched wheel turns one per line.
    static constexpr double pointsPerWheelDetent = 18;

    explicit RingPracticeInput(RingPresentation& model);

    // A point of the view (y down, from its top-left corner) as a Ring point, for a Ring drawn at `scale` in the
    // middle of a view of `viewSize`. A scale below 0.1 counts as 0.1.
    static Point ringPoint(Point viewPoint, Size viewSize, double scale);

    void hoverEntered(Point point);
    void hoverMoved(Point point);
    void hoverExited();
    void pressed(Point point, double timestamp);
    void dragged(Point point, double timestamp);
    void released(Point point);
    // `delta` is the vertical scroll, in points when `precise` (a trackpad), else in lines. False when the Ring
    // did not take it, so an enclosing view may scroll.
    bool scrolled(double delta, bool precise, double timestamp);
    // A key in the program's canonical codes and flags; false when it is not one of the Ring's keys.
    bool keyPressed(std::int64_t keyCode, std::uint64_t flags, bool isRepeat);

private:
    // A press that left the open group as it was.
    struct Turning {
        bool wasPinned; // the turn was pinned before this press
        Point start;
        bool moved;
    };
    // A press that opened or closed a group's fan.
    struct Group {
        Point start;
        bool moved;
    };
    // What the current press does: nothing, drags turn, or drags choose among an open fan's children.
    using Press = std::variant<std::monostate, Turning, Group>;

    void send(const RingSession::Event& event);
    void ingestDrag(Point point, double timestamp);
    void feelDetents(const DetentStep& step, double timestamp);
    static DetentAccumulator makeAccumulator();

    RingPresentation& model_;
    DetentAccumulator wheel_;
    DetentAccumulator spin_;
    Press press_;
    std::uint64_t wheelGeneration_ = 0;
};

} // namespace orvane
