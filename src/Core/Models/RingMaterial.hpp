/*
 * Declares the Ring materials and the case list that the shared helpers walk.
 */
#pragma once

#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// The surface the Ring is drawn with.
enum class RingMaterial { liquidGlass, frost, solid };

// enumFromRaw and the picker helpers need this specialization, as the primary template is only
// declared.
template <>
struct EnumCases<RingMaterial> {
    static constexpr std::array values{RingMaterial::liquidGlass, RingMaterial::frost, RingMaterial::solid};
};

std::string_view rawValue(RingMaterial value);
std::optional<RingMaterial> ringMaterialFromRaw(std::string_view raw);
std::string_view title(RingMaterial value);

} // namespace orvane
