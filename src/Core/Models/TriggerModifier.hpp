#pragma once

#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// The key (or key combination) held to open the Ring and to arm modifier spins.
enum class TriggerModifier { fn, rightCommand, rightOption, controlOption, controlCommand, option };

template <>
struct EnumCases<TriggerModifier> {
    static constexpr std::array values{TriggerModifier::fn,            TriggerModifier::rightCommand,
                                       TriggerModifier::rightOption,   TriggerModifier::controlOption,
                                       TriggerModifier::controlCommand, TriggerModifier::option};
};

std::string_view rawValue(TriggerModifier value);
std::optional<TriggerModifier> triggerModifierFromRaw(std::string_view raw);
// A picker's title for the trigger: the Linux key's name, so every window names it alike.
std::string_view title(TriggerModifier value);
// The key of a Linux keyboard that user texts name for the trigger ("What releasing Right Ctrl does …"): Linux
// keyboards report no Fn key, so Right Ctrl stands in for it.
std::string_view keyName(TriggerModifier value);

} // namespace orvane
