#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace orvane {

// Look-ups both ways in a table of (enumerator, raw name) pairs, for enumerations whose raw names are the words
// users type on the command line.
template <class Table>
std::string_view rawNameIn(const Table& table, decltype(table[0].first) value) {
    for (const auto& [entry, name] : table) {
        if (entry == value) return name;
    }
    return {};
}

// The first entry whose name equals `raw` exactly (no case folding, no trimming).
template <class Table>
auto fromRawNameIn(const Table& table, std::string_view raw) -> std::optional<std::decay_t<decltype(table[0].first)>> {
    for (const auto& [entry, name] : table) {
        if (name == raw) return entry;
    }
    return std::nullopt;
}

} // namespace orvane
