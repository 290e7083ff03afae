#include "Core/Store/RingsFile.hpp"

#include "Base/Support/Text.hpp"
#include "Core/Store/KnobsFile.hpp"
#include "Core/Store/RingBuilder.hpp"

#include <algorithm>
#include <set>

namespace orvane {
namespace {

// `base` cut to the longest name a Ring may have, when no Ring uses it; else the first free "<base> 2",
// "<base> 3", … with the base cut so the number still fits. Cutting before the search means the search sees the
// name that will be stored, so a copy never takes the name of the Ring it copies.
std::string uniqueName(const RingsFile& rings, const std::string& base) {
    std::set<std::string> inUse;
    for (const auto& definition : rings.all()) inUse.insert(definition.name);
    const std::size_t limit = RingBuilder::kMaxNameLength;
    auto candidate = text::graphemePrefix(base, limit);
    for (std::size_t n = 2; inUse.count(candidate); ++n) {
        const auto suffix = " " + std::to_string(n);
        candidate = text::graphemePrefix(base, limit - suffix.size()) + suffix;
    }
    return candidate;
}

} // namespace

std::vector<RingDefinition> RingsFile::all() const {
    std::vector<RingDefinition> out{everyday};
    out.insert(out.end(), custom.begin(), custom.end());
    return out;
}

std::optional<RingDefinition> RingsFile::ring(std::string_view id) const {
    if (everyday.id == id) return everyday;
    const auto it = std::find_if(custom.begin(), custom.end(), [&](const RingDefinition& r) { return r.id == id; });
    if (it == custom.end()) return std::nullopt;
    return *it;
}

void RingsFile::replace(const RingDefinition& definition) {
    if (everyday.id == definition.id) {
        everyday = definition;
        return;
    }
    const auto it =
        std::find_if(custom.begin(), custom.end(), [&](const RingDefinition& r) { return r.id == definition.id; });
    if (it != custom.end()) *it = definition;
}

RingDefinition RingsFile::addCustomRing(const std::string& baseName, UuidSource& uuids) {
    auto definition = RingDefinition::blank(uuids.make(), uniqueName(*this, baseName));
    custom.push_back(definition);
    return definition;
}

RingDefinition RingsFile::duplicate(const Ring& ring, const std::string& baseName, std::vector<std::string> apps,
                                    KnobsFile& knobs, UuidSource& uuids) {
    auto name = uniqueName(*this, baseName);
    auto definition = RingDefinition::fromRing(ring, uuids.make(), knobs, std::move(apps));
    definition.name = std::move(name);
    definition.enabled = true;
    custom.push_back(definition);
    return definition;
}

} // namespace orvane
