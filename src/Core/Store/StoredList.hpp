#pragma once

#include "Base/Support/Json.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace orvane::stored {

// A JSON array read element by element with `decode(element)`; any other JSON type throws json::DecodeError.
template <class Decode>
auto list(const json::Json& value, std::string_view key, Decode decode) {
    if (!value.is_array()) {
        throw json::DecodeError("Expected an array value for “" + std::string(key) + "” but found " +
                                value.type_name() + " instead.");
    }
    std::vector<decltype(decode(value))> out;
    out.reserve(value.size());
    for (const auto& element : value) out.push_back(decode(element));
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
