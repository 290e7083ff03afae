#pragma once

#include "Core/Ring/RingAction.hpp"
#include "Core/Ring/RingKnob.hpp"

#include <cstdint>
#include <variant>

namespace orvane {

// The one result of a Ring session, tagged with the session's generation.
class RingOutput {
public:
    // Run the Action.
    struct Action {
        RingAction action;
        std::uint64_t generation;
        friend bool operator==(const Action&, const Action&) = default;
    };
    // Commit the Knob's value (the Knob carries the value to keep).
    struct KnobCommitted {
        RingKnob knob;
        std::uint64_t generation;
        friend bool operator==(const KnobCommitted&, const KnobCommitted&) = default;
    };
    // Press the Knob.
    struct KnobPressed {
        RingKnob knob;
        std::uint64_t generation;
        friend bool operator==(const KnobPressed&, const KnobPressed&) = default;
    };
    // Nothing to do; roll back any previewed value.
    struct Cancelled {
        std::uint64_t generation;
        friend bool operator==(const Cancelled&, const Cancelled&) = default;
    };
    using Value = std::variant<Action, KnobCommitted, KnobPressed, Cancelled>;

    static RingOutput action(RingAction action, std::uint64_t generation) {
        return RingOutput(Action{std::move(action), generation});
    }
    static RingOutput knobCommitted(RingKnob knob, std::uint64_t generation) {
        return RingOutput(KnobCommitted{std::move(knob), generation});
    }
    static RingOutput knobPressed(RingKnob knob, std::uint64_t generation) {
        return RingOutput(KnobPressed{std::move(knob), generation});
    }
    static RingOutput cancelled(std::uint64_t generation) { return RingOutput(Cancelled{generation}); }

    const Value& value() const { return value_; }
    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&value_);
    }
    std::uint64_t generation() const;

    friend bool operator==(const RingOutput&, const RingOutput&) = default;

private:
    // Built straight in place: moving a whole variant in trips g++ 12's uninitialized-use check under
    // optimisation and sanitizers.
    template <class Case>
    explicit RingOutput(Case value) : value_(std::in_place_type<Case>, std::move(value)) {}
    Value value_;
};

} // namespace orvane
