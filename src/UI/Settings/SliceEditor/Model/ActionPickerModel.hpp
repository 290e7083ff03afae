#pragma once

#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "Core/Store/SliceDefinition.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The rules of the slice editor's Action picker: which catalog rows a search shows, what the notes under the list
// say of the chosen Action, and the slice a click makes. The list itself is the catalog's search. Main thread only.
struct ActionPickerModel {
    // One line under the list: a warning in orange, or a quiet note in the secondary ink.
    struct Note {
        std::string symbol;
        std::string text;
        bool warning = false;
    };

    // For each catalog entry, in catalog order, whether the query keeps it.
    static std::vector<bool> shown(std::string_view query);
    // The notes of the entry `selected` names: the confirmation first, then the permission it may ask for; none
    // for an identifier the catalog lacks.
    static std::vector<Note> notes(std::string_view selected);
    // The slice turned into the entry's Action: its id and tint kept, title, symbol and content the entry's.
    static SliceDefinition pick(const SliceDefinition& slice, const ActionLibrary::Entry& entry);
};

} // namespace orvane
