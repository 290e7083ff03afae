/*
 * Supplies the fixed names of the live groups and builds the placeholder slice that stands for one
 * of them. preview() takes titles and a symbol from samples(), makes one child per title, and
 * wraps the children in a group slice that carries the caller's id, title, symbol and tint.
 */
#include "Core/Ring/SmartGroup.hpp"

#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Ring/RingSlice.hpp"

#include <vector>

namespace orvane {
namespace {

struct PreviewSamples {
    std::vector<const char*> titles;
    const char* symbol;
};

PreviewSamples samples(SmartGroup group) {
    switch (group) {
    case SmartGroup::outputs: return {{"Speakers", "Headphones", "Display"}, "hifispeaker.2"};
    case SmartGroup::apps: return {{"Files", "Music", "Browser"}, "square.grid.2x2"};
    case SmartGroup::clips: return {{"Sample note", "Sample link"}, "list.clipboard"};
    case SmartGroup::audioApps: return {{"Music", "Browser"}, "speaker.wave.2"};
    }
    // Only a value outside the enum gets here. The null symbol is never read, since preview()
    // copies it only inside the loop over the titles, and there are none.
    return {};
}

} // namespace

std::string_view rawValue(SmartGroup value) {
    switch (value) {
    case SmartGroup::outputs: return "Sound Outputs";
    case SmartGroup::apps: return "Running Apps";
    case SmartGroup::clips: return "Recent Clips";
    case SmartGroup::audioApps: return "Audio Apps";
    }
    return {};
}

std::optional<SmartGroup> smartGroupFromRaw(std::string_view raw) {
    return enumFromRaw<SmartGroup>(raw);
}

RingSlice preview(SmartGroup group, const std::string& id, const std::string& title, const std::string& symbol,
                  std::optional<RingPalette> tint) {
    const auto sample = samples(group);
    std::vector<RingSlice> children;
    for (std::size_t i = 0; i < sample.titles.size(); ++i) {
        RingSlice child;
        // The index keeps sibling ids apart: id "a" with three titles gives "a.sample0",
        // "a.sample1" and "a.sample2".
        child.id = id + ".sample" + std::to_string(i);
        child.title = sample.titles[i];
        child.symbol = sample.symbol;
        child.kind = group == SmartGroup::audioApps ? RingSlice::Kind::knob(KnobLibrary::knob("appVolume"))
                                                    : RingSlice::Kind::action(RingAction::system("sample"));
        child.detail = "Practice sample";
        children.push_back(std::move(child));
    }
    RingSlice slice;
    slice.id = id;
    slice.title = title;
    slice.symbol = symbol;
    slice.kind = RingSlice::Kind::group(std::move(children));
    slice.tint = tint;
    slice.smart = group;
    return slice;
}

} // namespace orvane
