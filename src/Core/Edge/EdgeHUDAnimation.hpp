#pragma once

namespace orvane {

// How the HUD's view moves to a newly set value: at once, along a spring, or along an ease-out.
struct EdgeHUDAnimation {
    enum class Kind { none, spring, easeOut };

    Kind kind = Kind::none;
    double response = 0; // seconds; a spring's period, or the ease-out's length
    double damping = 1;  // a spring's damping fraction

    static EdgeHUDAnimation none() { return {}; }
    static EdgeHUDAnimation spring(double response, double damping) { return {Kind::spring, response, damping}; }
    static EdgeHUDAnimation easeOut(double seconds) { return {Kind::easeOut, seconds, 1}; }

    friend bool operator==(const EdgeHUDAnimation&, const EdgeHUDAnimation&) = default;
};

} // namespace orvane
