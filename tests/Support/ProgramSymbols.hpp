/*
 * Gathers symbol names into one set by walking the program's catalogs, rings and starter packs, so
 * a name used in several places appears once. The collectSymbols overloads handle the two slice
 * types and whole rings, and programSymbols feeds them each source in turn. A source added to the
 * program elsewhere has to be added there too.
 */
#pragma once

#include "Base/Support/Uuid.hpp"
#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Ring/AppRings.hpp"
#include "Core/Ring/SmartGroup.hpp"
#include "Core/Store/StarterPack.hpp"

#include <set>
#include <string>

namespace orvane::testing {

// Takes a group's own symbol as well as its children's, going down through nested groups; a slice
// that is not a group ends the descent.
inline void collectSymbols(const RingSlice& slice, std::set<std::string>& into) {
    into.insert(slice.symbol);
    if (const auto* children = slice.kind.asGroup())
        for (const RingSlice& child : *children) collectSymbols(child, into);
}

inline void collectSymbols(const Ring& ring, std::set<std::string>& into) {
    for (const RingSlice& slot : ring.slots()) collectSymbols(slot, into);
}

// The same walk for definitions, which keep their group under content rather than kind.
inline void collectSymbols(const SliceDefinition& slice, std::set<std::string>& into) {
    into.insert(slice.symbol);
    if (const auto* children = slice.content.asGroup())
        for (const SliceDefinition& child : *children) collectSymbols(child, into);
}

// Every symbol name the program can put on screen by itself: the catalogs, the built-in and App Rings, the Smart
// Group placeholders, the starter packs and the views' own.
inline std::set<std::string> programSymbols() {
    std::set<std::string> symbols{"music.note"};
    for (const auto& entry : ActionLibrary::entries()) symbols.insert(entry.symbol);
    for (const auto& entry : KnobLibrary::entries()) symbols.insert(entry.symbol);
    for (const auto& entry : KnobLibrary::expansion()) symbols.insert(entry.symbol);
    collectSymbols(ActionLibrary::windowSnapGroup("snap"), symbols);
    for (const Ring* ring : {&Ring::everyday(), &Ring::practice(), &Ring::sampleWithFourChildren(),
                             &Ring::sampleWithGroup(), &AppRings::browser(), &AppRings::design()})
        collectSymbols(*ring, symbols);
    // Going through the enum's listed values, here and in the two loops below, takes in a newly
    // listed case without a change here.
    for (AppRingFamily family : EnumCases<AppRingFamily>::values) collectSymbols(AppRings::ring(family, ""), symbols);
    for (SmartGroup group : EnumCases<SmartGroup>::values)
        collectSymbols(preview(group, "smart", "Smart", "square.grid.2x2", std::nullopt), symbols);
    // The packs need a source of ids to be built, but no id reaches the result.
    SequentialUuidSource uuids;
    for (StarterPack starter : EnumCases<StarterPack>::values)
        for (const SliceDefinition& slot : pack(starter, uuids).ring.slots) collectSymbols(slot, symbols);
    symbols.insert(SliceDefinition::empty("e").symbol);
    return symbols;
}

} // namespace orvane::testing
