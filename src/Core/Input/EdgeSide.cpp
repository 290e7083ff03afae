/*
 * Gives each trackpad side its text name and finds a side by name.
 */
#include "Core/Input/EdgeSide.hpp"

namespace orvane {

std::string_view rawValue(EdgeSide side) { return side == EdgeSide::left ? "left" : "right"; }

std::optional<EdgeSide> edgeSideFromRaw(std::string_view raw) { return enumFromRaw<EdgeSide>(raw); }

} // namespace orvane
