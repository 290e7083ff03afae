#pragma once

#include "Base/Support/Json.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace orvane::stored {

// A JSON array read element by element with `decode(element)`; any other JSON type throws json::WrongKind.
template <class Decode>
auto list(const json::Json& value, std::string_view key, Decode decode) {
    if (!value.is_array()) json::throwWrongKind("an array", value, key);
    std::vector<decltype(decode(value))> out;
    out.reserve(value.size());
    // An element is under no key of its own: one of the wrong kind is told as the list's.
    for (const auto& element : value) out.push_back(json::decodeMember(key, element, decode));
    return out;
}

// An array written from `encode(item)` for every item.
template <class Items, class Encode>
json::Json array(const Items& items, Encode encode) {
    auto out = json::Json::array();
    for (const auto& item : items) out.push_back(encode(item));
    return out;
}

} // namespace orvane::stored
