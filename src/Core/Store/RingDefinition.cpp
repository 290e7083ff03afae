#include "Core/Store/RingDefinition.hpp"

#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Store/KnobsFile.hpp"
#include "Core/Store/StoredList.hpp"

#include <algorithm>

namespace orvane {
namespace {

void collectKnobIDs(const std::vector<SliceDefinition>& slices, std::set<std::string>& ids) {
    for (const auto& slice : slices) {
        if (const auto* id = slice.content.asKnob()) ids.insert(*id);
        if (const auto* children = slice.content.asGroup()) collectKnobIDs(*children, ids);
    }
}

SliceDefinition storedSlice(const RingSlice& slice, KnobsFile& knobs) {
    SliceDefinition out;
    out.id = slice.id;
    out.title = slice.title;
    out.symbol = slice.symbol;
    out.tint = slice.tint;
    if (const auto* action = slice.kind.asAction()) {
        out.content = SliceContent::action(*action);
    } else if (const auto* knob = slice.kind.asKnob()) {
        out.content = SliceContent::knob(RingDefinition::knobReference(*knob, slice.title, slice.symbol, knobs));
    } else if (const auto* children = slice.kind.asGroup(); children && slice.smart) {
        out.content = SliceContent::smart(*slice.smart);
    } else if (children) {
        std::vector<SliceDefinition> stored;
        for (const auto& child : *children) stored.push_back(storedSlice(child, knobs));
        out.content = SliceContent::group(std::move(stored));
    }
    return out;
}

} // namespace

const RingDefinition& RingDefinition::everyday() {
    static const RingDefinition stored = [] {
        KnobsFile scratch;
        return fromRing(Ring::everyday(), everydayID, scratch, {});
    }();
    return stored;
}

RingDefinition RingDefinition::blank(std::string id, std::string name) {
    RingDefinition ring;
    for (int i = 0; i < 8; ++i) ring.slots.push_back(SliceDefinition::empty(id + ".slot" + std::to_string(i)));
    ring.id = std::move(id);
    ring.name = std::move(name);
    return ring;
}

RingDefinition RingDefinition::fromRing(const Ring& ring, std::string id, KnobsFile& knobs,
                                        std::vector<std::string> apps) {
    RingDefinition out;
    out.id = std::move(id);
    out.name = ring.name();
    for (const auto& slot : ring.slots()) out.slots.push_back(storedSlice(slot, knobs));
    if (const auto& center = ring.centerKnob()) out.center = knobReference(*center, center->id(), "dial.medium", knobs);
    out.apps = std::move(apps);
    return out;
}

std::string RingDefinition::knobReference(const RingKnob& knob, const std::string& title, const std::string& symbol,
                                          KnobsFile& knobs) {
    const auto& id = knob.id();
    const bool known = KnobLibrary::entry(id) || id == KnobLibrary::seek().id() ||
                       std::any_of(knobs.custom.begin(), knobs.custom.end(),
                                   [&](const CustomKnobDefinition& c) { return c.id == id; });
    if (!known && knob.shortcuts()) {
        const auto& shortcuts = *knob.shortcuts();
        knobs.custom.push_back({id, title, symbol, shortcuts.decrease, shortcuts.increase, shortcuts.press,
                                knob.pressTitle(), DetentSensitivity::medium});
    }
    return id;
}

std::set<std::string> RingDefinition::knobIDs() const {
    std::set<std::string> ids;
    if (center) ids.insert(*center);
    collectKnobIDs(slots, ids);
    return ids;
}

json::Json RingDefinition::toJson() const {
    json::Json out{{"id", id},
                   {"name", name},
                   {"slots", stored::array(slots, [](const SliceDefinition& s) { return s.toJson(); })},
                   {"apps", apps},
                   {"enabled", enabled}};
    if (center) out["center"] = *center;
    return out;
}

RingDefinition RingDefinition::fromJson(const json::Json& value) {
    json::requireObject(value);
    RingDefinition out;
    out.id = json::requiredString(value, "id");
    out.name = json::requiredString(value, "name");
    out.slots = stored::list(json::required(value, "slots"), "slots", SliceDefinition::fromJson);
    out.center = json::optionalString(value, "center");
    if (const auto* apps = json::optional(value, "apps")) {
        out.apps = stored::list(*apps, "apps", [](const json::Json& v) { return json::asString(v, "apps"); });
    }
    out.enabled = json::optionalBool(value, "enabled").value_or(true);
    return out;
}

} // namespace orvane
