#pragma once

#include "Platform/Linux/Touch/EvdevGeometry.hpp"
#include "Platform/TouchDevices.hpp"

#include <linux/input.h>

#include <functional>
#include <span>
#include <vector>

namespace orvane::linux_platform {

// Follows a multitouch protocol B event stream (slots, tracking IDs, positions, touch size) and turns every
// SYN_REPORT into one contact frame, normalized to 0…1 with y up.
class EvdevContactTracker {
public:
    // The current value of every slot, as a state query after lost events reports it.
    struct Slot {
        int trackingID = -1;
        int x = 0;
        int y = 0;
        int touchMajor = 0;
        int pressure = 0;
        int distance = 0;
    };
    // Fills in every slot's current state; false when the device cannot be asked (a recorded stream).
    using StateQuery = std::function<bool(std::vector<Slot>& slots, int& currentSlot)>;
    using FrameSink = std::function<void(std::span<const ContactRecord>)>;

    EvdevContactTracker(EvdevGeometry geometry, StateQuery query, FrameSink sink);

    void handle(const input_event& event);
    // The stream ended with fingers down (device removed, reader stopped): report them lifted.
    void endContacts();
    // Reports the current contacts again, unchanged; nothing while no contact is down or events are being lost.
    void repeatFrame();
    bool hasContacts() const;

private:
    void report();
    void recoverFromDroppedEvents();
    Slot* currentSlot();

    EvdevGeometry geometry_;
    StateQuery query_;
    FrameSink sink_;
    std::vector<Slot> slots_;
    int current_ = 0;
    bool dropping_ = false;
    std::vector<ContactRecord> frame_;
};

} // namespace orvane::linux_platform
