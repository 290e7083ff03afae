#pragma once

#include <optional>
#include <string_view>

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

} // namespace orvane
