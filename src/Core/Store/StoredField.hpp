#pragma once

#include "Base/Support/Json.hpp"

#include <string_view>

// Lenient reading of a stored record's optional fields: a missing or null key leaves the field at its default; a
// present value must decode, or the whole record fails with json::DecodeError.
namespace orvane::stored {

// `decode(value, key)` gives the field's value.
template <class T, class Decode>
void read(const json::Json& object, std::string_view key, T& field, Decode decode) {
    if (const json::Json* value = json::optional(object, key)) {
        field = json::decodeMember(key, *value, [&](const json::Json& v) { return decode(v, key); });
    }
}

// A field stored as a string raw value, looked up with `fromRaw`.
template <class T, class FromRaw>
void readRaw(const json::Json& object, std::string_view key, T& field, FromRaw fromRaw) {
    if (const json::Json* value = json::optional(object, key)) field = json::asRawValue(*value, key, fromRaw);
}

} // namespace orvane::stored
