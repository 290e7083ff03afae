/*
 * Converts a scene step to and from its tagged JSON form, writing whichever alternative the
 * variant holds and picking the factory by case name when reading.
 */
#include "Core/Ring/SceneStep.hpp"

#include <array>

namespace orvane {
namespace {

constexpr std::array<const char*, 2> kStepCaseNames{"action", "level"};

} // namespace

json::Json SceneStep::toJson() const {
    if (const auto* action = asAction()) return json::unionValue("action", json::Json{{"_0", action->id}});
    const auto& level = std::get<Level>(value_);
    return json::unionValue("level", json::Json{{"_0", level.knobID}, {"_1", json::number(level.value)}});
}

SceneStep SceneStep::fromJson(const json::Json& value) {
    const auto [name, payload] = json::unionCase(value, kStepCaseNames);
    if (name == "action") return action(json::requiredString(*payload, "_0"));
    // A name other than "action" lands here, so a case added to kStepCaseNames needs its own
    // branch above.
    return level(json::requiredString(*payload, "_0"), json::requiredDouble(*payload, "_1"));
}

} // namespace orvane
