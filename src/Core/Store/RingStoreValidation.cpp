/*
 * Holds the rules that Knobs and Rings must meet before the store takes them in; the first one
 * broken throws. Rings are built against the Knobs passed with them, so callers validate those
 * Knobs first.
 */
#include "Base/Support/Text.hpp"
#include "Core/Ring/RingValidationError.hpp"
#include "Core/Store/KnobFinder.hpp"
#include "Core/Store/RingBuilder.hpp"
#include "Core/Store/RingStore.hpp"
#include "Core/Store/RingStoreError.hpp"

#include <set>
#include <string_view>
#include <unordered_set>

namespace orvane {
namespace {

constexpr std::size_t kMaxCustomKnobIDLength = 64;
constexpr std::size_t kMaxCustomKnobNameLength = 40;

} // namespace

void RingStore::validate(const RingsFile& rings, const KnobsFile& knobs) {
    if (rings.everyday.id != RingDefinition::everydayID) throw RingStoreError::invalid("Everyday lost its ID");
    std::set<std::string> seen;
    const KnobFinder finder(knobs);
    const auto check = [&](const RingDefinition& definition) {
        // The Everyday Ring goes through here first, so a custom Ring can't reuse its ID.
        // RingsFile looks at the Everyday Ring first and would never reach such a Ring.
        if (!seen.insert(definition.id).second) {
            throw RingStoreError::invalid("Two Rings share the ID “" + definition.id + "”");
        }
        RingBuilder::build(definition, finder);
    };
    check(rings.everyday);
    for (const auto& definition : rings.custom) check(definition);
    if (rings.custom.size() > maxCustomRings) throw RingStoreError::invalid("Orvane keeps at most 64 Custom Rings");
}

void RingStore::validate(const KnobsFile& knobs) {
    // The views point into the strings of `knobs`, which outlives this set.
    std::unordered_set<std::string_view> seen;
    for (const auto& custom : knobs.custom) {
        if (custom.id.empty() || text::graphemeCount(custom.id) > kMaxCustomKnobIDLength) {
            throw RingStoreError::invalid("Custom Knob IDs need 1–64 characters");
        }
        if (!seen.insert(custom.id).second) {
            throw RingStoreError::invalid("Two Custom Knobs share the ID “" + custom.id + "”");
        }
        // A title of nothing but spaces and tabs counts as empty, yet the length is taken from the
        // untrimmed title, so outer spaces use up some of the 40.
        if (text::trimmedSpacesAndTabs(custom.title).empty() ||
            text::graphemeCount(custom.title) > kMaxCustomKnobNameLength) {
            throw RingStoreError::invalid("Custom Knob names need 1–40 characters");
        }
        // The Knob made here is dropped; it is built only to see whether that succeeds.
        try {
            custom.knob();
        } catch (const RingValidationError&) {
            // The ID was checked above, so only a chord can be at fault; say which Knob, in the user's words.
            throw RingStoreError::invalid("Custom Knob “" + custom.title + "” has an invalid shortcut");
        }
    }
    const KnobFinder finder(knobs);
    for (const auto& [id, levels] : knobs.levels) finder.knob(id);
}

} // namespace orvane
