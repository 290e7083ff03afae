#pragma once

#include "Base/Math/Point.hpp"

#include <optional>
#include <string>
#include <variant>

namespace orvane {

// What reading a Knob's live value gave.
struct KnobReadback {
    // A number in the Knob's own unit and range.
    struct Value {
        double value = 0;
        bool operator==(const Value&) const = default;
    };
    // A number with the target's own closed range (a range that depends on the system, such as a track's length).
    struct Ranged {
        double value = 0;
        double lower = 0;
        double upper = 0;
        bool operator==(const Ranged&) const = default;
    };
    // The value can't be read; the reason is shown to the user.
    struct Unavailable {
        std::string reason;
        bool operator==(const Unavailable&) const = default;
    };

    std::variant<Value, Ranged, Unavailable> kind;

    static KnobReadback value(double v) { return {Value{v}}; }
    static KnobReadback ranged(double v, double lower, double upper) { return {Ranged{v, lower, upper}}; }
    static KnobReadback unavailable(std::string reason) { return {Unavailable{std::move(reason)}}; }

    bool operator==(const KnobReadback&) const = default;
};

// The back-end of one Knob: reads the live value, writes while the user turns, restores, commits or presses it.
// Targets are shared and keep state between calls; every call happens on the main thread.
class KnobTarget {
public:
    virtual ~KnobTarget() = default;

    // The Knob identifier this target serves ("volume", "timer" …).
    virtual std::string id() const = 0;
    // The live value; `near` is the Ring's anchor in global y-up coordinates.
    virtual KnobReadback read(Point near) = 0;
    // Applies a value; the value actually applied (possibly read back), or nothing when refused.
    virtual std::optional<double> write(double value) = 0;

    virtual bool hasPress() const { return false; }
    virtual void press() {}
    // Puts back a value read at opening.
    virtual void restore(double value) { (void)write(value); }
    // Finishes a turn with its final value; false when the commit failed.
    virtual bool commit(double) { return true; }
    // A short note shown with the Knob's slice.
    virtual std::optional<std::string> detail() const { return std::nullopt; }
    // Replaces the Knob's press title when present.
    virtual std::optional<std::string> pressTitle() const { return std::nullopt; }
};

} // namespace orvane
