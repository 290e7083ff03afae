#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The cases of an enumeration with string raw values, in declaration order. Each such enumeration specializes this
// with `static constexpr std::array values` and declares a free `rawValue(E)`; pickers list `allCases<E>()`.
template <class E>
struct EnumCases;

template <class E>
constexpr const auto& allCases() {
    return EnumCases<E>::values;
}

// The case whose raw value is exactly `raw` (case-sensitive), or nullopt.
template <class E>
std::optional<E> enumFromRaw(std::string_view raw) {
    for (const E value : allCases<E>()) {
        if (rawValue(value) == raw) return value;
    }
    return std::nullopt;
}

// The position of `value` among the cases: the index of a picker or a menu that lists them all.
template <class E>
int caseIndex(E value) {
    const auto& cases = allCases<E>();
    return static_cast<int>(std::find(cases.begin(), cases.end(), value) - cases.begin());
}

// The case at `index`, or nullopt past either end.
template <class E>
std::optional<E> caseAt(int index) {
    const auto& cases = allCases<E>();
    if (index < 0 || index >= static_cast<int>(cases.size())) return std::nullopt;
    return cases[static_cast<std::size_t>(index)];
}

// Every case's `title`, in case order: the options of a picker or a menu.
template <class E>
std::vector<std::string> caseTitles() {
    std::vector<std::string> titles;
    for (const E value : allCases<E>()) titles.emplace_back(title(value));
    return titles;
}

} // namespace orvane
