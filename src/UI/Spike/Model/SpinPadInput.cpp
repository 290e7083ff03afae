/*
 * Follows one touch and one mouse drag over the pad and reports their starts, points and ends to
 * the callbacks, along with scroll units and hover. Touches come in through touchesBegan,
 * touchesMoved and touchesEnded, or as whole contact frames, which contactFrame sorts into those
 * same three calls. followedTouch_ names the finger that makes points, and lastContacts_ keeps the
 * previous frame's fingers so that a landing can be told from a finger already down. A callback
 * that is not set is skipped.
 */
#include "UI/Spike/Model/SpinPadInput.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {

// The result points into `touching`, so it is good only while that vector lives unchanged.
const SpinPadInput::Touch* SpinPadInput::find(const std::vector<Touch>& touching, int id) {
    const auto found = std::find_if(touching.begin(), touching.end(), [id](const Touch& t) { return t.id == id; });
    return found == touching.end() ? nullptr : &*found;
}

void SpinPadInput::spinBegan() const {
    if (callbacks_.onSpinBegan) callbacks_.onSpinBegan();
}

void SpinPadInput::spinEnded() const {
    if (callbacks_.onSpinEnded) callbacks_.onSpinEnded();
}

// The first finger in the list is followed and the others are ignored. The begin report goes out
// before the finger's first point.
void SpinPadInput::touchesBegan(const std::vector<Touch>& touching, double timestamp) {
    if (followedTouch_ || touching.empty()) return;
    const Touch& touch = touching.front();
    followedTouch_ = touch.id;
    spinBegan();
    if (callbacks_.onNormalizedPoint) callbacks_.onNormalizedPoint(touch.position, timestamp);
}

void SpinPadInput::touchesMoved(const std::vector<Touch>& touching, double timestamp) {
    if (!followedTouch_) return;
    // Other fingers never make points.
    if (const Touch* touch = find(touching, *followedTouch_); touch && callbacks_.onNormalizedPoint) {
        callbacks_.onNormalizedPoint(touch->position, timestamp);
    }
}

void SpinPadInput::touchesEnded(const std::vector<Touch>& touching) {
    // If the followed finger is still in the list, another one lifted and the spin goes on.
    if (!followedTouch_ || find(touching, *followedTouch_)) return;
    followedTouch_.reset();
    spinEnded();
}

void SpinPadInput::touchesCancelled() {
    // Whatever comes after a cancel is new.
    lastContacts_.clear();
    if (!followedTouch_) return;
    followedTouch_.reset();
    spinEnded();
}

void SpinPadInput::contactFrame(const std::vector<Touch>& touching, double timestamp) {
    if (!followedTouch_) {
        // Only a finger that lands now begins a spin: one that stayed down when the followed one lifted does not.
        std::vector<Touch> landed;
        for (const Touch& touch : touching) {
            if (std::find(lastContacts_.begin(), lastContacts_.end(), touch.id) == lastContacts_.end()) {
                landed.push_back(touch);
            }
        }
        touchesBegan(landed, timestamp);
    } else if (find(touching, *followedTouch_)) {
        touchesMoved(touching, timestamp);
    } else {
        touchesEnded(touching);
    }
    // Recorded last, because the landing test above needs the previous frame. A finger that lands
    // in the very frame where the followed one lifts is recorded here without beginning a spin, so
    // it has to lift and land again.
    lastContacts_.clear();
    for (const Touch& touch : touching) lastContacts_.push_back(touch.id);
}

std::optional<Point> SpinPadInput::normalized(Point location, Size pad) {
    // The negated form refuses a NaN size too, since a comparison with NaN is false.
    if (!(pad.width > 1 && pad.height > 1)) return std::nullopt;
    // clamp would hand a NaN through, so it becomes 0 first. A place at 300 on a side of 200 gives
    // 1.5 and is held at 1.
    const auto unit = [](double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); };
    return Point{unit(location.x / pad.width), unit(location.y / pad.height)};
}

void SpinPadInput::emitPoint(Point location, Size pad, double timestamp) {
    if (const auto point = normalized(location, pad); point && callbacks_.onNormalizedPoint) {
        callbacks_.onNormalizedPoint(*point, timestamp);
    }
}

void SpinPadInput::mouseDown(Point location, Size pad, double timestamp) {
    // A click of the trackpad during a touch spin adds nothing.
    if (followedTouch_) return;
    isDraggingMouse_ = true;
    spinBegan();
    emitPoint(location, pad, timestamp);
}

void SpinPadInput::mouseDragged(Point location, Size pad, double timestamp) {
    if (isDraggingMouse_) emitPoint(location, pad, timestamp);
}

void SpinPadInput::mouseUp() {
    // A release whose press came during a touch spin began no drag, so it must not report an end.
    if (!isDraggingMouse_) return;
    isDraggingMouse_ = false;
    spinEnded();
}

std::optional<double> SpinPadInput::scrollUnits(const Scroll& scroll) {
    double units = 0;
    switch (scroll.kind) {
    case ScrollKind::precise:
        // Two-finger scrolling over the pad counts only while Fn is held.
        if (!scroll.functionHeld) return std::nullopt;
        units = scroll.delta / pointsPerDetent;
        break;
    case ScrollKind::notched:
        // Every notch moves at least one detent.
        units = std::signbit(scroll.delta) ? std::floor(scroll.delta) : std::ceil(scroll.delta);
        break;
    case ScrollKind::highResolution:
        // A notch arrives in parts; together they make its one detent.
        units = scroll.delta;
        break;
    }
    if (!(std::abs(units) > minimumUnits)) return std::nullopt;
    return units;
}

void SpinPadInput::scroll(const Scroll& scroll) {
    if (const auto units = scrollUnits(scroll); units && callbacks_.onScrollUnits) {
        callbacks_.onScrollUnits(*units, scroll.timestamp);
    }
}

void SpinPadInput::hoverChanged(bool entered) {
    if (callbacks_.onHoverChanged) callbacks_.onHoverChanged(entered);
}

} // namespace orvane
