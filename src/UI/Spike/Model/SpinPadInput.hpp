#pragma once

#include "Base/Math/Point.hpp"
#include "Base/Math/Size.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

// The test-spin pad's input: turns the trackpad's contacts, a mouse drag and the scroll wheel over the pad into the
// five reports the spin coordinator's playground takes (a spin began, a normalized point, scroll units, the spin
// ended, hover). It knows nothing of detents. One touch is followed at a time; a mouse drag is followed on its own
// beside it. Main thread only.
class SpinPadInput {
public:
    struct Callbacks {
        std::function<void()> onSpinBegan;
        // A point in 0…1 (origin bottom left, y up) and the event's time in clock seconds.
        std::function<void(Point, double)> onNormalizedPoint;
        // Detents (positive turns clockwise) and the event's time.
        std::function<void(double, double)> onScrollUnits;
        std::function<void()> onSpinEnded;
        // True when the pointer entered the pad.
        std::function<void(bool)> onHoverChanged;
    };

    // One finger on the trackpad, at its place on the surface (0…1, origin bottom left, y up).
    struct Touch {
        int id = 0;
        Point position;
    };

    // What a scroll event's vertical delta counts in.
    enum class ScrollKind {
        precise,       // points of a trackpad or another continuous device
        notched,       // whole notches of a classic wheel
        highResolution // fractions of a notch of a high-resolution wheel
    };
    struct Scroll {
        double delta = 0; // vertical; positive scrolls up
        ScrollKind kind = ScrollKind::notched;
        // The trigger's Fn key is held (on Linux the key that stands in for it).
        bool functionHeld = false;
        double timestamp = 0;
    };

    // Points of trackpad scrolling that make one detent.
    static constexpr double pointsPerDetent = 18;
    // Smaller movements are noise.
    static constexpr double minimumUnits = 0.001;

    SpinPadInput() = default;
    explicit SpinPadInput(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}
    void setCallbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }

    // The fingers touching the pad when a touch began, moved or ended (`touching` holds those still down).
    void touchesBegan(const std::vector<Touch>& touching, double timestamp);
    void touchesMoved(const std::vector<Touch>& touching, double timestamp);
    void touchesEnded(const std::vector<Touch>& touching);
    // The platform took the touches away: a followed touch ends as if lifted.
    void touchesCancelled();
    // One contact frame of the trackpad with every finger down now: begins, follows or ends the followed touch.
    void contactFrame(const std::vector<Touch>& touching, double timestamp);

    // Locations in the pad's own points, origin bottom left, y up.
    void mouseDown(Point location, Size pad, double timestamp);
    void mouseDragged(Point location, Size pad, double timestamp);
    void mouseUp();

    void scroll(const Scroll& scroll);
    void hoverChanged(bool entered);

    // The detents a scroll event stands for; none when it is ignored.
    static std::optional<double> scrollUnits(const Scroll& scroll);
    // The location as a normalized point, clamped to 0…1; none for a pad of 1 point or less either way.
    static std::optional<Point> normalized(Point location, Size pad);

    std::optional<int> followedTouch() const { return followedTouch_; }
    bool isDraggingMouse() const { return isDraggingMouse_; }

private:
    static const Touch* find(const std::vector<Touch>& touching, int id);
    void emitPoint(Point location, Size pad, double timestamp);
    void spinBegan() const;
    void spinEnded() const;

    Callbacks callbacks_;
    std::optional<int> followedTouch_;
    // The fingers of the last contact frame.
    std::vector<int> lastContacts_;
    bool isDraggingMouse_ = false;
};

} // namespace orvane
