#pragma once

#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// The trackpad rim an Edge Slider runs along.
enum class EdgeSide { left, right };

template <>
struct EnumCases<EdgeSide> {
    static constexpr std::array values{EdgeSide::left, EdgeSide::right};
};

std::string_view rawValue(EdgeSide side);
std::optional<EdgeSide> edgeSideFromRaw(std::string_view raw);

} // namespace orvane
