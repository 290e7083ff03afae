#pragma once

#include "Core/Store/SliceDefinition.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// What the editor of a Group's children shows and offers: the header, the Add menu, each row's buttons and whether
// the selected child gets its own editor. The children themselves live in the stored Ring; the editor only asks.
struct GroupChildrenRules {
    static constexpr std::size_t kMaxChildren = 8;
    static constexpr const char* kEmptyHint = "An empty Group fans out nothing. Add up to eight children.";

    // "Children (3/8)".
    static std::string header(std::size_t count);
    // A Group with fewer than eight children takes one more.
    static bool canAdd(std::size_t count) { return count < kMaxChildren; }

    // One entry of the Add menu: the child it adds.
    struct Item {
        std::string title;
        SliceDefinition child;
    };
    // A submenu (each Action category, then "Knob") or, untitled, the loose buttons after them.
    struct Section {
        std::string title;
        std::vector<Item> items;
    };
    // The Add menu in order: the Action categories, the Knob catalog, then "Keystroke" and "Link".
    static const std::vector<Section>& addMenu();

    // A row's buttons for the child at `index` of `count`.
    struct Buttons {
        bool earlier = false;
        bool later = false;
        std::string earlierLabel;
        std::string laterLabel;
        std::string removeLabel;
    };
    static Buttons buttons(const std::string& title, std::size_t index, std::size_t count);

    // The index of the child the nested editor edits: the selection when it lies within the list.
    static std::optional<std::size_t> edited(std::optional<int> selected, std::size_t count);
};

} // namespace orvane
