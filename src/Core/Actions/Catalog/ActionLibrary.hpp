#pragma once

#include "Core/Models/EnumCases.hpp"
#include "Core/Ring/RingSlice.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The built-in catalog of one-shot system Actions that a slice can run. It only names and describes them; the
// Action back-end runs them.
class ActionLibrary {
public:
    enum class Category { appearance, display, soundPower, windows, files, browser, media, focus };

    struct Entry {
        std::string id; // the payload of RingAction::system
        std::string title;
        std::string symbol;
        Category category;
        std::vector<std::string> keywords; // used only by search
        bool isDestructive = false;        // removes or ejects something
        std::optional<std::string> asks;   // the permission or interaction it needs, for display

        bool operator==(const Entry&) const = default;
    };

    // The 31 entries in catalog order, built once.
    static const std::vector<Entry>& entries();
    // The first entry whose id equals `id` exactly, or null.
    static const Entry* entry(std::string_view id);
    // The entries, in catalog order, for which every word of the query occurs in the title, the category's title
    // or a keyword, ignoring case and diacritics; all of them for a query without words.
    static std::vector<Entry> search(std::string_view query);
    // An Action slice of a catalog entry, identified by `sliceID` when given, else by the catalog id. Throws
    // std::invalid_argument for an identifier the catalog lacks.
    static RingSlice slice(std::string_view id, std::optional<std::string> sliceID = std::nullopt);
    // "Snap Window": a group of the four window-snapping Actions, whose children are identified by `id` followed
    // by ".left", ".right", ".maximize" and ".center".
    static RingSlice windowSnapGroup(const std::string& id);
};

template <>
struct EnumCases<ActionLibrary::Category> {
    using C = ActionLibrary::Category;
    static constexpr std::array values{C::appearance, C::display, C::soundPower, C::windows,
                                       C::files,      C::browser, C::media,      C::focus};
};

std::string_view rawValue(ActionLibrary::Category value);
std::optional<ActionLibrary::Category> actionCategoryFromRaw(std::string_view raw);
std::string_view title(ActionLibrary::Category value);

} // namespace orvane
