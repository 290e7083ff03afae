/*
 * Declares the detent sound choices and registers them with EnumCases, which lets the shared
 * lookup and picker helpers work on them.
 */
#pragma once

#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// The synthesized detent sound.
enum class CrownSoundProfile { watchCrown, studioEncoder, cameraAperture, woodenRatchet, softBubble, silent };

template <>
struct EnumCases<CrownSoundProfile> {
    // The order sets the picker index: caseIndex gives 0 for watchCrown and 5 for silent. A case
    // left out here could not be found by its raw string.
    static constexpr std::array values{CrownSoundProfile::watchCrown,     CrownSoundProfile::studioEncoder,
                                       CrownSoundProfile::cameraAperture, CrownSoundProfile::woodenRatchet,
                                       CrownSoundProfile::softBubble,     CrownSoundProfile::silent};
};

std::string_view rawValue(CrownSoundProfile value);
std::optional<CrownSoundProfile> crownSoundProfileFromRaw(std::string_view raw);
std::string_view title(CrownSoundProfile value);
std::string_view subtitle(CrownSoundProfile value);

} // namespace orvane
