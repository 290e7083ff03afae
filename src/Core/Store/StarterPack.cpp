#include "Core/Store/StarterPack.hpp"

#include <cstdint>

namespace orvane {
namespace {

struct Tool {
    const char* title;
    std::uint16_t keyCode;
    std::int64_t modifiers; // 1 is Command
};

struct Recipe {
    std::string_view name;
    std::string_view bundleID;
    std::string_view knob; // slot 4
    std::array<Tool, 4> tools;
};

constexpr std::array<Tool, 4> kTransportTools{{{"Shuttle Left", 38, 0}, {"Stop", 40, 0}, {"Shuttle Right", 37, 0},
                                               {"Mark In", 34, 0}}};

const Recipe& recipe(StarterPack value) {
    static const std::array<Recipe, 7> recipes{{
        {"Figma", "com.figma.Desktop", "zoom", {{{"Move", 9, 0}, {"Frame", 3, 0}, {"Rectangle", 15, 0}, {"Text", 17, 0}}}},
        {"Premiere Pro", "com.adobe.PremierePro", "dialSlider", kTransportTools},
        {"DaVinci Resolve", "com.blackmagic-design.DaVinciResolve", "dialSlider", kTransportTools},
        {"Blender", "org.blenderfoundation.blender", "dialSlider",
         {{{"Move", 5, 0}, {"Rotate", 15, 0}, {"Scale", 1, 0}, {"Frame All", 115, 0}}}},
        {"Obsidian", "md.obsidian", "tabs",
         {{{"Quick Switcher", 31, 1}, {"Command Palette", 35, 1}, {"New Note", 45, 1}, {"Find", 3, 1}}}},
        {"Notion", "notion.id", "tabs",
         {{{"Search", 35, 1}, {"New Page", 45, 1}, {"Go Back", 33, 1}, {"Go Forward", 30, 1}}}},
        {"Logic Pro", "com.apple.logic10", "dialSlider",
         {{{"Play / Stop", 49, 0}, {"Cycle", 8, 0}, {"Mixer", 7, 0}, {"Library", 16, 0}}}},
    }};
    return recipes[static_cast<std::size_t>(value)];
}

constexpr std::array<const char*, 4> kToolSymbols{"cursorarrow", "scope", "square.dashed", "command"};
constexpr std::array<const char*, 3> kSharedKnobs{"undo", "windowScale", "volume"}; // slots 5 to 7

} // namespace

std::string_view rawValue(StarterPack value) {
    return recipe(value).name;
}

std::optional<StarterPack> starterPackFromRaw(std::string_view raw) {
    return enumFromRaw<StarterPack>(raw);
}

std::string_view bundleID(StarterPack value) {
    return recipe(value).bundleID;
}

RingPack pack(StarterPack value, UuidSource& uuids) {
    const auto& r = recipe(value);
    auto ring = RingDefinition::blank(uuids.make(), std::string(r.name));
    ring.apps = {std::string(r.bundleID)};
    for (int i = 0; i < 4; ++i) {
        const auto& tool = r.tools[static_cast<std::size_t>(i)];
        const KeyChord chord{tool.keyCode, KeyChord::Modifiers{tool.modifiers}};
        ring.slots[static_cast<std::size_t>(i)] =
            SliceDefinition{RingDefinition::unique("tool" + std::to_string(i), ring.allIDs(i)), tool.title,
                            kToolSymbols[static_cast<std::size_t>(i)], std::nullopt,
                            SliceContent::action(RingAction::keystroke(chord))};
    }
    const KnobsFile none;
    const std::array<std::string_view, 4> knobs{r.knob, kSharedKnobs[0], kSharedKnobs[1], kSharedKnobs[2]};
    for (int i = 0; i < 4; ++i) {
        // Every one of these is a catalog Knob, so the slice always exists.
        ring.place(*SliceDefinition::knob(knobs[static_cast<std::size_t>(i)], std::nullopt, none), 4 + i);
    }
    return RingPack::make(std::move(ring), none);
}

} // namespace orvane
