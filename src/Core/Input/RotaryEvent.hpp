#pragma once

#include "Base/Math/Point.hpp"
#include "Core/Math/DetentStep.hpp"
#include "Core/Models/SpinTriggerSource.hpp"

#include <optional>
#include <type_traits>
#include <variant>

namespace orvane {

// One moment of a spin session, as the spin input coordinator reports it: the session starts, turns (with or
// without crossing a detent) and ends.
struct RotaryEvent {
    struct SessionStarted {
        SpinTriggerSource source = SpinTriggerSource::modifierTrackpadSpin;
        friend bool operator==(const SessionStarted&, const SessionStarted&) = default;
    };
    struct Updated {
        SpinTriggerSource source = SpinTriggerSource::modifierTrackpadSpin;
        DetentStep step;
        // The centre the turn is measured around once this sample is applied, and the finger's point; both in the
        // source's normalized coordinates. Wheel and scroll samples have the centre (0.5, 0.5) and no finger.
        Point activeCenter;
        std::optional<Point> fingerPoint;
        friend bool operator==(const Updated&, const Updated&) = default;
    };
    struct SessionEnded {
        SpinTriggerSource source = SpinTriggerSource::modifierTrackpadSpin;
        bool cancelled = false; // only a corner-thumb spin broken off by the recognizer is cancelled
        friend bool operator==(const SessionEnded&, const SessionEnded&) = default;
    };

    using Value = std::variant<SessionStarted, Updated, SessionEnded>;

    template <class Case>
        requires std::is_constructible_v<Value, Case> && (!std::is_same_v<Case, RotaryEvent>)
    RotaryEvent(Case c) : value(std::move(c)) {} // NOLINT(google-explicit-constructor)

    template <class Case>
    bool is() const { return std::holds_alternative<Case>(value); }
    template <class Case>
    const Case* as() const { return std::get_if<Case>(&value); }

    SpinTriggerSource source() const {
        return std::visit([](const auto& event) { return event.source; }, value);
    }

    friend bool operator==(const RotaryEvent&, const RotaryEvent&) = default;

    Value value;
};

} // namespace orvane
