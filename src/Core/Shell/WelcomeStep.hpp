#pragma once

#include "Core/Shell/RawNameTable.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// The steps of the welcome flow, in the order the flow shows them.
enum class WelcomeStep { welcome, game, practice, accessibility, firstTask, trigger, tour };

inline constexpr std::array<std::pair<WelcomeStep, std::string_view>, 7> kWelcomeStepNames{{
    {WelcomeStep::welcome, "welcome"},
    {WelcomeStep::game, "game"},
    {WelcomeStep::practice, "practice"},
    {WelcomeStep::accessibility, "accessibility"},
    {WelcomeStep::firstTask, "firstTask"},
    {WelcomeStep::trigger, "trigger"},
    {WelcomeStep::tour, "tour"},
}};

inline std::string_view rawValue(WelcomeStep step) { return rawNameIn(kWelcomeStepNames, step); }

// The first step, in the flow's order, whose name equals `raw` exactly; none for any other text.
inline std::optional<WelcomeStep> welcomeStepFromRaw(std::string_view raw) {
    return fromRawNameIn(kWelcomeStepNames, raw);
}

} // namespace orvane
