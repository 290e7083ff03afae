#pragma once

#include "Base/Support/Json.hpp"

#include <string>
#include <utility>
#include <variant>

namespace orvane {

// One step of a scene: a built-in system Action by identifier, or a Knob set to a value.
class SceneStep {
public:
    struct Action {
        std::string id;
        bool operator==(const Action&) const = default;
    };
    struct Level {
        std::string knobID;
        double value = 0;
        bool operator==(const Level&) const = default;
    };
    using Value = std::variant<Action, Level>;

    SceneStep(Value value) : value_(std::move(value)) {}
    static SceneStep action(std::string id) { return SceneStep(Action{std::move(id)}); }
    static SceneStep level(std::string knobID, double value) { return SceneStep(Level{std::move(knobID), value}); }

    const Value& value() const { return value_; }
    const Action* asAction() const { return std::get_if<Action>(&value_); }
    const Level* asLevel() const { return std::get_if<Level>(&value_); }

    // {"action": {"_0": id}} or {"level": {"_0": knobID, "_1": value}}. Encoding throws json::EncodeError for a
    // value that is not finite; decoding throws json::DecodeError.
    json::Json toJson() const;
    static SceneStep fromJson(const json::Json& value);

    bool operator==(const SceneStep&) const = default;

private:
    Value value_;
};

} // namespace orvane
