#pragma once

#include "Platform/Linux/Touch/EvdevGeometry.hpp"

#include <linux/input.h>

#include <cmath>
#include <map>
#include <vector>

namespace orvane::testing {

// A touchpad's raw event stream as the kernel writes it under multitouch protocol B: each slot change, each changed
// value, and SYN_REPORT closing every frame. Positions are given normalized (y up) and stored in device units.
class EvdevRecording {
public:
    // A 100 × 66 mm pad with touch size in surface units and pressure 0…255.
    static linux_platform::EvdevGeometry pad() {
        linux_platform::EvdevGeometry g;
        g.x = {0, 1200, 12};
        g.y = {0, 800, 12};
        g.touchMajor = linux_platform::EvdevAxis{0, 1200, 0};
        g.pressure = linux_platform::EvdevAxis{0, 255, 0};
        g.slotCount = 5;
        return g;
    }

    void land(int slot, int trackingID, double x, double y, int touchMajor = 120, int pressure = 120) {
        select(slot);
        add(EV_ABS, ABS_MT_TRACKING_ID, trackingID);
        slots_[slot] = {};
        move(slot, x, y);
        set(slot, ABS_MT_TOUCH_MAJOR, touchMajor);
        set(slot, ABS_MT_PRESSURE, pressure);
    }
    void move(int slot, double x, double y) {
        set(slot, ABS_MT_POSITION_X, static_cast<int>(std::lround(x * 1200)));
        set(slot, ABS_MT_POSITION_Y, static_cast<int>(std::lround((1 - y) * 800)));
    }
    void set(int slot, int code, int value) {
        auto& values = slots_[slot];
        if (auto it = values.find(code); it != values.end() && it->second == value) return; // unchanged: not sent
        select(slot);
        values[code] = value;
        add(EV_ABS, static_cast<unsigned short>(code), value);
    }
    void lift(int slot) {
        select(slot);
        add(EV_ABS, ABS_MT_TRACKING_ID, -1);
    }
    void report() {
        add(EV_SYN, SYN_REPORT, 0);
        time_ += 0.008;
    }
    void add(unsigned short type, unsigned short code, int value) {
        input_event e{};
        e.input_event_sec = static_cast<decltype(e.input_event_sec)>(time_);
        e.input_event_usec = static_cast<decltype(e.input_event_usec)>((time_ - std::floor(time_)) * 1e6);
        e.type = type;
        e.code = code;
        e.value = value;
        events.push_back(e);
    }

    std::vector<input_event> events;

private:
    void select(int slot) {
        if (slot == current_) return;
        current_ = slot;
        add(EV_ABS, ABS_MT_SLOT, slot);
    }

    int current_ = 0;
    double time_ = 100;
    std::map<int, std::map<int, int>> slots_;
};

} // namespace orvane::testing
