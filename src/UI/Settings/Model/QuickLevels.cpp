/*
 * Filters the Knob catalog to entries with absolute levels and carries typed levels into the
 * store. A commit has two ways to fail, the text or the store, and both come back as a sentence.
 */
#include "UI/Settings/Model/QuickLevels.hpp"

#include "Core/Store/RingStore.hpp"
#include "Core/Store/RingStoreError.hpp"

namespace orvane {

std::vector<KnobLibrary::Entry> QuickLevels::entries() {
    std::vector<KnobLibrary::Entry> shown;
    for (const auto& entry : KnobLibrary::entries()) {
        if (!entry.knob.isRelative()) shown.push_back(entry);
    }
    return shown;
}

std::string QuickLevels::rangeProblem(const KnobLibrary::Entry& entry) {
    const auto& range = entry.knob.range();
    return "Up to eight numbers, " + KnobsFile::formatLevel(range.lower) + "\u2013" +
           KnobsFile::formatLevel(range.upper);
}

std::string QuickLevels::accessibleName(const KnobLibrary::Entry& entry) { return entry.title + " quick levels"; }

std::optional<std::string> QuickLevels::commit(RingStore& store, const KnobLibrary::Entry& entry,
                                               std::string_view text) {
    // Yields a changed Knobs value or nothing, so refused text returns before the store is
    // updated.
    auto changed = store.knobs().settingLevels(text, entry);
    if (!changed) return rangeProblem(entry);
    try {
        // Only the store's own error becomes a sentence; other exceptions pass to the caller.
        store.update(std::move(*changed));
    } catch (const RingStoreError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

} // namespace orvane
