#pragma once

#include "Base/Support/Json.hpp"
#include "Core/Ring/RingAction.hpp"
#include "Core/Ring/RingPalette.hpp"
#include "Core/Ring/SmartGroup.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvane {

struct KnobsFile;
struct SliceDefinition;

// What a stored slice does. Knobs are named by identifier only, so a stored Ring stays stable when the catalogs
// change.
class SliceContent {
public:
    struct Action {
        RingAction action;
        bool operator==(const Action&) const = default;
    };
    // A catalog Knob, "seek" or a Custom Knob.
    struct Knob {
        std::string id;
        bool operator==(const Knob&) const = default;
    };
    struct Group {
        std::vector<SliceDefinition> children;
        bool operator==(const Group& other) const;
    };
    struct Smart {
        SmartGroup group;
        bool operator==(const Smart&) const = default;
    };
    struct Empty {
        bool operator==(const Empty&) const = default;
    };
    using Value = std::variant<Action, Knob, Group, Smart, Empty>;

    // Defined out of line: the variant needs SliceDefinition complete, which it is not yet here.
    SliceContent(Value value);
    static SliceContent action(RingAction action);
    static SliceContent knob(std::string id);
    static SliceContent group(std::vector<SliceDefinition> children);
    static SliceContent smart(SmartGroup group);
    static SliceContent empty();

    const Value& value() const { return value_; }
    const RingAction* asAction() const;
    const std::string* asKnob() const;
    const std::vector<SliceDefinition>* asGroup() const;
    std::optional<SmartGroup> asSmart() const;
    bool isEmpty() const { return std::holds_alternative<Empty>(value_); }
    // A Group or a Smart Group: what may not go inside a Group.
    bool isGroup() const;

    // One member named after the case holding {"_0": payload}; "empty" holds {}. Reading ignores members that name
    // no case and throws json::DecodeError unless exactly one case member remains.
    json::Json toJson() const;
    static SliceContent fromJson(const json::Json& value);

    bool operator==(const SliceContent&) const = default;

private:
    Value value_;
};

// One stored slice, as the user edits it and the data files hold it.
struct SliceDefinition {
    using Content = SliceContent;

    std::string id; // unique within its Ring, children included
    std::string title;
    std::string symbol;
    std::optional<RingPalette> tint;
    Content content = Content::empty();

    // No title, the dotted-circle symbol, nothing to do.
    static SliceDefinition empty(std::string id);
    bool isEmpty() const { return content.isEmpty(); }

    // A slice of the catalog Action `actionID`, titled and drawn as its entry, identified by `id`, else by the
    // Action identifier. Nothing for an identifier the catalog lacks.
    static std::optional<SliceDefinition> action(std::string_view actionID, std::optional<std::string> id = {});
    // A Knob slice titled and drawn as the catalog entry, the seek Knob or the first Custom Knob of `knobs` with
    // that identifier, in that order; identified by `id`, else by the Knob identifier. Nothing when none matches.
    static std::optional<SliceDefinition> knob(std::string_view knobID, std::optional<std::string> id,
                                               const KnobsFile& knobs);

    // "tint" is left out when unset; an unlisted tint or a missing required key throws json::DecodeError.
    json::Json toJson() const;
    static SliceDefinition fromJson(const json::Json& value);

    bool operator==(const SliceDefinition&) const = default;
};

} // namespace orvane
