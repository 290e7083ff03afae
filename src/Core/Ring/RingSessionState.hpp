#pragma once

#include "Core/Ring/RingKnob.hpp"
#include "Core/Ring/RingSelection.hpp"

#include <variant>

namespace orvane {

// Where a Ring session stands. Every state but `Idle` is live.
class RingSessionState {
public:
    struct Idle {
        friend bool operator==(Idle, Idle) = default;
    };
    // The Ring is open: nothing focused, a focused slot, an open fan or a focused child.
    struct Selecting {
        RingSelection selection;
        friend bool operator==(const Selecting&, const Selecting&) = default;
    };
    // An available Knob is focused; nothing is being turned yet.
    struct KnobPreview {
        RingSelection selection;
        RingKnob knob;
        friend bool operator==(const KnobPreview&, const KnobPreview&) = default;
    };
    // A Knob is being turned; `knob` holds the current value.
    struct Adjusting {
        RingSelection selection;
        RingKnob knob;
        friend bool operator==(const Adjusting&, const Adjusting&) = default;
    };
    using Value = std::variant<Idle, Selecting, KnobPreview, Adjusting>;

    RingSessionState() = default;
    template <class Case>
    RingSessionState(Case state) : value_(std::move(state)) {} // NOLINT(google-explicit-constructor)

    static RingSessionState selecting(RingSelection selection) { return Selecting{std::move(selection)}; }
    static RingSessionState knobPreview(RingSelection selection, RingKnob knob) {
        return KnobPreview{std::move(selection), std::move(knob)};
    }
    static RingSessionState adjusting(RingSelection selection, RingKnob knob) {
        return Adjusting{std::move(selection), std::move(knob)};
    }

    const Value& value() const { return value_; }
    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&value_);
    }
    template <class Case>
    bool is() const {
        return std::holds_alternative<Case>(value_);
    }
    bool isLive() const { return !is<Idle>(); }

    // The selection of a live state; none when idle.
    const RingSelection* selection() const;
    // The Knob of a preview or a turn; none otherwise.
    const RingKnob* knob() const;

    friend bool operator==(const RingSessionState&, const RingSessionState&) = default;

private:
    Value value_;
};

} // namespace orvane
