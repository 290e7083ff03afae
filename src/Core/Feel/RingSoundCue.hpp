#pragma once

#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// The Ring's sound cues: a slice gaining focus, the Ring opening, a slice firing.
enum class RingSoundCue { focus, open, fire };

template <>
struct EnumCases<RingSoundCue> {
    static constexpr std::array values{RingSoundCue::focus, RingSoundCue::open, RingSoundCue::fire};
};

std::string_view rawValue(RingSoundCue value);
std::optional<RingSoundCue> ringSoundCueFromRaw(std::string_view raw);

} // namespace orvane
