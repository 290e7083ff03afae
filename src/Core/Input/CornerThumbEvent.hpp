#pragma once

#include "Base/Math/Point.hpp"

#include <optional>
#include <type_traits>
#include <variant>

namespace orvane {

// What one frame meant to the corner-thumb recognizer.
struct CornerThumbEvent {
    struct Armed { // the spin begins around spinCenter; the spinning finger is at initialPoint
        Point spinCenter;
        Point initialPoint;
        double timestamp = 0;
        friend bool operator==(const Armed&, const Armed&) = default;
    };
    struct Spinning { // the spinning finger moved; a new centre estimate when there is one
        Point point;
        std::optional<Point> updatedCenter;
        double timestamp = 0;
        friend bool operator==(const Spinning&, const Spinning&) = default;
    };
    struct Idle {
        friend bool operator==(const Idle&, const Idle&) = default;
    };
    struct Ended { // the armed spin ended normally
        friend bool operator==(const Ended&, const Ended&) = default;
    };
    struct Cancelled { // the armed spin was broken off
        friend bool operator==(const Cancelled&, const Cancelled&) = default;
    };

    using Value = std::variant<Idle, Armed, Spinning, Ended, Cancelled>;

    template <class Case>
        requires std::is_constructible_v<Value, Case> && (!std::is_same_v<Case, CornerThumbEvent>)
    CornerThumbEvent(Case c) : value(std::move(c)) {} // NOLINT(google-explicit-constructor)

    template <class Case>
    bool is() const { return std::holds_alternative<Case>(value); }
    template <class Case>
    const Case* as() const { return std::get_if<Case>(&value); }

    friend bool operator==(const CornerThumbEvent&, const CornerThumbEvent&) = default;

    Value value;
};

} // namespace orvane
