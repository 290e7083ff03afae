#pragma once

#include "Base/Support/Uuid.hpp"
#include "Core/Models/EnumCases.hpp"
#include "Core/Store/RingPack.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// Ready-made Rings for popular creative and note-taking apps. The raw value is the new Ring's name.
enum class StarterPack { figma, premiere, resolve, blender, obsidian, notion, logic };

template <>
struct EnumCases<StarterPack> {
    static constexpr std::array values{StarterPack::figma,    StarterPack::premiere, StarterPack::resolve,
                                       StarterPack::blender,  StarterPack::obsidian, StarterPack::notion,
                                       StarterPack::logic};
};

std::string_view rawValue(StarterPack value);
std::optional<StarterPack> starterPackFromRaw(std::string_view raw);
// The one app the pack's Ring belongs to.
std::string_view bundleID(StarterPack value);

// A new pack on every call, with a fresh Ring ID: four keystroke tools, the pack's Knob, then Undo / Redo, Window
// Scale and Volume; no Custom Knobs.
RingPack pack(StarterPack value, UuidSource& uuids);

} // namespace orvane
