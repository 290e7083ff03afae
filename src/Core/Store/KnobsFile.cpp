/*
 * Resolves an identifier to a built RingKnob, and reads and writes the Custom Knobs and quick
 * levels it draws on. The one-argument knob() walks the list for a matching Custom Knob and passes
 * it to the other overload, which KnobFinder calls directly with a match from its map. There the
 * base Knob is chosen first, and stored levels then replace its stops.
 */
#include "Core/Store/KnobsFile.hpp"

#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Ring/RingValidationError.hpp"
#include "Core/Store/RingStoreError.hpp"
#include "Core/Store/StoredList.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {

// With duplicate ids the first Custom Knob wins, which KnobFinder must match.
RingKnob KnobsFile::knob(std::string_view id) const {
    const auto custom = std::find_if(this->custom.begin(), this->custom.end(),
                                     [&](const CustomKnobDefinition& k) { return k.id == id; });
    return knob(id, custom == this->custom.end() ? nullptr : &*custom);
}

RingKnob KnobsFile::knob(std::string_view id, const CustomKnobDefinition* custom) const {
    // The order decides who owns an id: the library, then seek, then the Custom Knob, whose own
    // knob() may throw as well.
    const auto base = [&] {
        if (const auto* entry = KnobLibrary::entry(id)) return entry->knob;
        if (id == KnobLibrary::seek().id()) return KnobLibrary::seek();
        if (custom) return custom->knob();
        throw RingStoreError::invalid("Unknown Knob “" + std::string(id) + "”");
    }();
    const auto entry = levels.find(std::string(id));
    // Keystroke and "steps" Knobs have no levels to stop at: an entry for one, as another build may write, is
    // never used and never refused.
    if (entry == levels.end() || base.shortcuts() || base.unit() == "steps") return base;

    const auto refusal = [&] {
        return RingStoreError::invalid("Quick levels for “" + std::string(id) +
                                       "” must be at most eight values inside its range");
    };
    // Sorting works on a copy, so the file keeps the order it was given: stored levels 50, 20, 80
    // build as 20, 50, 80.
    auto stops = entry->second;
    // Sorting needs an order, which NaN does not have; the Knob refuses it anyway.
    if (!std::all_of(stops.begin(), stops.end(), [](double v) { return std::isfinite(v); })) throw refusal();
    std::sort(stops.begin(), stops.end());
    try {
        // The range and count of the stops are checked by building a new Knob; its validation
        // error is replaced by one that names the identifier.
        return RingKnob(base.id(), base.unit(), base.value(), base.range(), base.step(), std::move(stops),
                        std::nullopt, base.pressTitle());
    } catch (const RingValidationError&) {
        throw refusal();
    }
}

json::Json KnobsFile::toJson() const {
    auto storedLevels = json::Json::object();
    for (const auto& [id, values] : levels) storedLevels[id] = stored::array(values, json::number);
    return {{"custom", stored::array(custom, [](const CustomKnobDefinition& k) { return k.toJson(); })},
            {"levels", storedLevels}};
}

KnobsFile KnobsFile::fromJson(const json::Json& value) {
    json::requireObject(value);
    KnobsFile out;
    // Both members may be absent, so an empty object reads as a file with no Custom Knobs and no
    // levels.
    if (const auto* custom = json::optional(value, "custom")) {
        out.custom = stored::list(*custom, "custom", CustomKnobDefinition::fromJson);
    }
    if (const auto* levels = json::optional(value, "levels")) {
        json::requireObject(*levels, "levels");
        for (const auto& item : levels->items()) {
            const auto& id = item.key();
            out.levels[id] =
                stored::list(item.value(), id, [&](const json::Json& v) { return json::asDouble(v, id); });
        }
    }
    return out;
}

} // namespace orvane
