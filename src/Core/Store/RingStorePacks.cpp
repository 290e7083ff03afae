/*
 * Checks a Ring pack and adds its Ring and Custom Knobs to the user's data. Installing works on
 * copies: it validates the pack, settles clashes between Knob IDs, then validates and measures the
 * combined result. Only after that are the copies swapped in and the writes queued, so an error
 * thrown by a check leaves the store as it was.
 */
#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "Core/Store/RingBuilder.hpp"
#include "Core/Store/RingStore.hpp"
#include "Core/Store/RingStoreError.hpp"

#include <algorithm>
#include <map>

namespace orvane {
namespace {

// Only system Actions are looked up in the catalog; other Actions and other kinds of slice pass.
// Groups are searched at every depth.
bool usesOnlyCatalogActions(const std::vector<SliceDefinition>& slices) {
    return std::all_of(slices.begin(), slices.end(), [](const SliceDefinition& slice) {
        if (const auto* action = slice.content.asAction()) {
            if (const auto* system = action->as<RingAction::System>()) return ActionLibrary::entry(system->id) != nullptr;
        }
        if (const auto* children = slice.content.asGroup()) return usesOnlyCatalogActions(*children);
        return true;
    });
}

// The Ring with every Knob reference in `renamed` pointed at its new ID, groups included.
void renameKnobs(std::vector<SliceDefinition>& slices, const std::map<std::string, std::string>& renamed) {
    for (auto& slice : slices) {
        if (const auto* id = slice.content.asKnob()) {
            if (const auto it = renamed.find(*id); it != renamed.end()) slice.content = SliceContent::knob(it->second);
        } else if (const auto* children = slice.content.asGroup()) {
            // asGroup gives read-only access, so the children are copied, rewritten and put back
            // as a new group.
            auto rewritten = *children;
            renameKnobs(rewritten, renamed);
            slice.content = SliceContent::group(std::move(rewritten));
        }
    }
}

} // namespace

void RingStore::validate(const RingPack& pack) {
    if (pack.version > RingPack::currentVersion) throw RingStoreError::unsupportedSchema(pack.version);
    // Versions before the first were never written; "newer" would be the wrong word for them.
    if (pack.version < RingPack::currentVersion) {
        throw RingStoreError::invalid("Unknown Ring pack version (" + std::to_string(pack.version) + ")");
    }
    // Only the pack's own Custom Knobs go in, so the Ring is checked without help from those the
    // user happens to have.
    const KnobsFile knobs{pack.custom, {}};
    validate(knobs);
    RingBuilder::build(pack.ring, knobs);
    const auto used = pack.ring.knobIDs();
    for (const auto& knob : pack.custom) {
        if (!used.count(knob.id)) throw RingStoreError::invalid("Unreferenced Custom Knob");
    }
    if (!usesOnlyCatalogActions(pack.ring.slots)) throw RingStoreError::invalid("Pack uses an unknown Action");
}

std::string RingStore::install(const RingPack& pack, UuidSource& uuids) {
    validate(pack);
    // Arrives switched off, so the user looks at it before it reacts to anything.
    auto ring = pack.ring;
    // With a new ID the same pack can be installed twice; under a repeated ID the second copy
    // would fail the duplicate check in validate.
    ring.id = uuids.make();
    ring.enabled = false;

    KnobsFile newKnobs = knobs();
    std::map<std::string, std::string> renamed;
    for (auto knob : pack.custom) {
        const auto same = std::find_if(newKnobs.custom.begin(), newKnobs.custom.end(),
                                       [&](const CustomKnobDefinition& k) { return k.id == knob.id; });
        // An identical Knob is already there and is shared. If the pack brings A and B, and the
        // user has the same A but a different B, A is skipped and B is added under a new ID that
        // `renamed` maps from B.
        if (same != newKnobs.custom.end() && *same == knob) continue;
        if (same != newKnobs.custom.end()) {
            // Someone else's Knob under the user's ID: keep both, and leave the user's Rings on the user's Knob.
            auto fresh = uuids.make();
            renamed[knob.id] = fresh;
            knob.id = std::move(fresh);
        }
        newKnobs.custom.push_back(std::move(knob));
    }
    // This has to follow the loop, when every new ID is known. The center is a field apart from
    // the slots and needs its own lookup.
    renameKnobs(ring.slots, renamed);
    if (ring.center) {
        if (const auto it = renamed.find(*ring.center); it != renamed.end()) ring.center = it->second;
    }

    RingsFile newRings = rings();
    newRings.custom.push_back(ring);
    validate(newKnobs);
    validate(newRings, newKnobs);
    checkStoredSize(knobsFileName, newKnobs.toJson());
    checkStoredSize(ringsFileName, newRings.toJson());

    // Compared before replaceData, which moves newKnobs away and makes knobs() return the new
    // state.
    const bool knobsChanged = newKnobs != knobs();
    replaceData(std::move(newKnobs), std::move(newRings), std::nullopt);
    if (knobsChanged) enqueue(knobsFileName, knobs());
    enqueue(ringsFileName, rings());
    return ring.id;
}

} // namespace orvane
