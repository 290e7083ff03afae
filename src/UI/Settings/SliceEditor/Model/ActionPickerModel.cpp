/*
 * Turns a typed query, a chosen identifier and a clicked entry into row flags, notes and a changed
 * copy of the slice. No state is kept between calls, as each answer is worked out from the Action
 * catalog and the arguments.
 */
#include "UI/Settings/SliceEditor/Model/ActionPickerModel.hpp"

#include <cctype>

namespace orvane {

std::vector<bool> ActionPickerModel::shown(std::string_view query) {
    const auto& all = ActionLibrary::entries();
    std::vector<bool> flags(all.size(), false);
    std::size_t next = 0;
    // Both lists are in catalog order, so one pass pairs them.
    for (const auto& found : ActionLibrary::search(query)) {
        while (next < all.size() && all[next].id != found.id) ++next;
        // Stepping past the matched row makes the next hit search start after it: with rows a, b,
        // c and hits a, c the flags end as true, false, true.
        if (next < all.size()) flags[next++] = true;
    }
    return flags;
}

std::vector<ActionPickerModel::Note> ActionPickerModel::notes(std::string_view selected) {
    const auto* entry = ActionLibrary::entry(selected);
    if (!entry) return {};
    std::vector<Note> out;
    if (entry->isDestructive) {
        out.push_back({"exclamationmark.shield", "Asks before running, after the Ring has closed.", true});
    }
    if (entry->asks) {
        std::string asks = *entry->asks;
        // The catalog's texts start with an ASCII capital; anything else is left as written.
        if (!asks.empty() && static_cast<unsigned char>(asks.front()) < 0x80) {
            // The text lands in the middle of a sentence, so "Control music" reads "May ask to
            // control music the first time it runs."
            asks.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(asks.front())));
        }
        out.push_back({"lock", "May ask to " + asks + " the first time it runs.", false});
    }
    return out;
}

SliceDefinition ActionPickerModel::pick(const SliceDefinition& slice, const ActionLibrary::Entry& entry) {
    SliceDefinition picked = slice;
    picked.title = entry.title;
    picked.symbol = entry.symbol;
    picked.content = SliceContent::action(RingAction::system(entry.id));
    return picked;
}

} // namespace orvane
