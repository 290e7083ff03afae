#include "Platform/Linux/Touch/EvdevContactTracker.hpp"

#include <algorithm>

namespace orvane::linux_platform {
namespace {

// A device without pressure cannot tell a resting touch from a pressing one: its contacts count as pressing.
constexpr float unknownSize = 1.0f;

} // namespace

EvdevContactTracker::EvdevContactTracker(EvdevGeometry geometry, StateQuery query, FrameSink sink)
    : geometry_(geometry),
      query_(std::move(query)),
      sink_(std::move(sink)),
      slots_(static_cast<std::size_t>(std::max(geometry.slotCount, 1))) {
    frame_.reserve(slots_.size());
}

EvdevContactTracker::Slot* EvdevContactTracker::currentSlot() {
    if (current_ < 0 || current_ >= static_cast<int>(slots_.size())) return nullptr;
    return &slots_[static_cast<std::size_t>(current_)];
}

bool EvdevContactTracker::hasContacts() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.trackingID >= 0; });
}

void EvdevContactTracker::handle(const input_event& event) {
    if (event.type == EV_SYN) {
        if (event.code == SYN_DROPPED) {
            // The kernel's buffer overflowed: everything up to the next report is unreliable.
            dropping_ = true;
        } else if (event.code == SYN_REPORT) {
            if (dropping_) {
                dropping_ = false;
                recoverFromDroppedEvents();
            }
            report();
        }
        return;
    }
    if (dropping_ || event.type != EV_ABS) return;
    if (event.code == ABS_MT_SLOT) {
        current_ = event.value;
        return;
    }
    Slot* slot = currentSlot();
    if (!slot) return; // a slot number the device did not announce
    switch (event.code) {
    case ABS_MT_TRACKING_ID:
        slot->trackingID = event.value;
        break;
    case ABS_MT_POSITION_X:
        slot->x = event.value;
        break;
    case ABS_MT_POSITION_Y:
        slot->y = event.value;
        break;
    case ABS_MT_TOUCH_MAJOR:
        slot->touchMajor = event.value;
        break;
    case ABS_MT_PRESSURE:
        slot->pressure = event.value;
        break;
    case ABS_MT_DISTANCE:
        slot->distance = event.value;
        break;
    default:
        break;
    }
}

void EvdevContactTracker::recoverFromDroppedEvents() {
    if (query_ && query_(slots_, current_)) return;
    // Without the device's current state, every contact counts as lifted; fingers still down come back when they
    // next land.
    for (auto& slot : slots_) slot.trackingID = -1;
}

void EvdevContactTracker::report() {
    frame_.clear();
    const double mm = geometry_.unitsPerMillimetre();
    for (const auto& slot : slots_) {
        if (slot.trackingID < 0) continue;
        ContactRecord record;
        record.state = slot.distance > 0 ? ContactRecord::State::hovering : ContactRecord::State::touching;
        record.identifier = slot.trackingID;
        record.x = static_cast<float>(geometry_.x.normalized(slot.x));
        // evdev's y grows downward; contacts have y up.
        record.y = static_cast<float>(1.0 - geometry_.y.normalized(slot.y));
        record.size = geometry_.pressure ? static_cast<float>(geometry_.pressure->normalized(slot.pressure))
                                         : unknownSize;
        const EvdevAxis* major = geometry_.touchMajor ? &*geometry_.touchMajor : nullptr;
        const double unitsPerMm = major && major->resolution > 0 ? major->resolution : mm;
        record.majorAxis = major ? static_cast<float>(slot.touchMajor / unitsPerMm) : 0.0f;
        frame_.push_back(record);
    }
    sink_(frame_);
}

void EvdevContactTracker::repeatFrame() {
    if (!dropping_ && hasContacts()) report();
}

void EvdevContactTracker::endContacts() {
    if (!hasContacts()) return;
    for (auto& slot : slots_) slot.trackingID = -1;
    report();
}

} // namespace orvane::linux_platform
