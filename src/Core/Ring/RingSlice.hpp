#pragma once

#include "Core/Ring/RingAction.hpp"
#include "Core/Ring/RingKnob.hpp"
#include "Core/Ring/RingPalette.hpp"
#include "Core/Ring/SmartGroup.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvane {

struct RingSlice;

// What a slice does: run an Action, turn a Knob, open a fan of children, set a Knob to one quick level, or
// nothing.
class RingSliceKind {
public:
    struct Action {
        RingAction action;
        bool operator==(const Action&) const = default;
    };
    struct Knob {
        RingKnob knob;
        bool operator==(const Knob&) const = default;
    };
    struct Group {
        std::vector<RingSlice> children;
        bool operator==(const Group& other) const;
    };
    // The Knob with its value set to the level.
    struct Level {
        RingKnob knob;
        bool operator==(const Level&) const = default;
    };
    struct Empty {
        bool operator==(const Empty&) const = default;
    };
    using Value = std::variant<Action, Knob, Group, Level, Empty>;

    // Defined out of line: the variant needs RingSlice complete, which it is not yet here.
    RingSliceKind(Value value);
    static RingSliceKind action(RingAction action);
    static RingSliceKind knob(RingKnob knob);
    static RingSliceKind group(std::vector<RingSlice> children);
    static RingSliceKind level(RingKnob knob);
    static RingSliceKind empty();

    const Value& value() const { return value_; }
    const RingAction* asAction() const;
    const RingKnob* asKnob() const;
    const std::vector<RingSlice>* asGroup() const;
    const RingKnob* asLevel() const;
    bool isEmpty() const { return std::holds_alternative<Empty>(value_); }

    bool operator==(const RingSliceKind&) const = default;

private:
    Value value_;
};

// One direction of a Ring or one child of a group. Built without checks; the Ring checks its slices.
struct RingSlice {
    using Kind = RingSliceKind;

    std::string id;       // unique within its Ring, children included
    std::string title;
    std::string symbol;   // icon name
    std::optional<std::string> badge;       // short text shown on the slice
    Kind kind = Kind::empty();
    std::optional<std::string> unavailable; // why it cannot be used now; such a slice never fires or opens
    std::optional<std::string> detail;
    std::optional<RingPalette> tint;
    std::optional<SmartGroup> smart;        // a group filled when the Ring opens

    // A slice that does nothing: no title, the dotted-circle symbol.
    static RingSlice empty(std::string id);
    RingSlice withKind(Kind kind, std::optional<std::string> unavailable) const;
    // The title is replaced only when one is given; the reason and detail are always replaced.
    RingSlice withTitle(std::optional<std::string> title, std::optional<std::string> unavailable,
                        std::optional<std::string> detail) const;

    bool operator==(const RingSlice&) const = default;
};

} // namespace orvane
