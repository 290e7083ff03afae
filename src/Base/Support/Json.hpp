#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// The program's JSON conventions in one place: objects with sorted keys (nlohmann::json keeps them in a std::map),
// two-space pretty printing, strict types on reading, tagged unions as one-member objects, and no non-finite numbers.
namespace orvane::json {

using Json = nlohmann::json;

// A value that does not have the shape a record expects.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value that does not have the shape its key takes, named by the key.
class ValueError : public DecodeError {
public:
    ValueError(const std::string& message, std::string key) : DecodeError(message), key_(std::move(key)) {}
    // The key whose value it is, as the program names it.
    const std::string& key() const { return key_; }

private:
    std::string key_;
};

// A value of another kind than its place takes: a string where a number belongs, a number with a fraction where a
// whole one does, a list where a record does, a null where a value must be. Its key is empty for a value that sits
// under no key of its own (a whole document, or a record whose decoder doesn't know where it sits) until a reader
// that does names it.
class WrongKind : public ValueError {
public:
    using ValueError::ValueError;
};

// A value of the right type that is none of those its key takes (an enumeration's unlisted raw value).
class UnlistedValue : public ValueError {
public:
    using ValueError::ValueError;
};

// A value that JSON cannot hold (a NaN or an infinity).
class EncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kInvalidUnionMessage = "Invalid number of keys found, expected one.";

// Deeper than any of the program's own documents nest; deeper documents are refused before they are built, so
// nothing recursive ever walks one.
inline constexpr std::size_t kMaxNesting = 64;

// Parses text; malformed JSON, or arrays and objects nested deeper than kMaxNesting, throws DecodeError.
Json parse(std::string_view text);

// Pretty-printed with two spaces and sorted keys. Throws EncodeError when the value holds a non-finite number.
std::string pretty(const Json& value);

// A JSON number from a double; throws EncodeError for NaN or infinities.
Json number(double value);

// Throws WrongKind unless the value is an object; `key` is the key it sits under, when the caller knows it.
const Json& requireObject(const Json& value, std::string_view key = {});

// The member `key` of an object; throws DecodeError when it is missing, WrongKind when it is null.
const Json& required(const Json& object, std::string_view key);

// The member `key` of an object, or nullptr when it is missing or null.
const Json* optional(const Json& object, std::string_view key);

// Strict readers: the JSON type must match, else they throw WrongKind. An integer accepts a number with no fraction
// that fits in 64 bits.
std::int64_t asInt(const Json& value, std::string_view key);
double asDouble(const Json& value, std::string_view key);
bool asBool(const Json& value, std::string_view key);
std::string asString(const Json& value, std::string_view key);

// Throws UnlistedValue saying that `raw` is not one of the values `key` takes.
[[noreturn]] void throwUnlisted(std::string_view raw, std::string_view key);
// Throws WrongKind saying that `key` takes `expected` ("an array") where `value` is of another kind.
[[noreturn]] void throwWrongKind(std::string_view expected, const Json& value, std::string_view key);

// `decode(value)` for the value of member `key`: a value of the wrong kind inside it that names no key of its own
// is told as `key`'s, the key the user finds it under.
template <class Decode>
auto decodeMember(std::string_view key, const Json& value, Decode&& decode) -> decltype(decode(value)) {
    try {
        return decode(value);
    } catch (const WrongKind& error) {
        if (!error.key().empty()) throw;
        throw WrongKind(error.what(), std::string(key));
    }
}

// The required member `key`, read with `decode` (`decodeMember`).
template <class Decode>
auto member(const Json& object, std::string_view key, Decode&& decode) {
    return decodeMember(key, required(object, key), decode);
}

// Why well-formed JSON isn't a document the program reads, for a shape it never saves.
inline constexpr std::string_view kNotInSavedForm = "it's valid JSON but not in the form Orvane saves";

// Why a stored document that didn't decode can't be used, from the error it threw, as the user reads it: which key's
// value isn't of the kind the program expects, or isn't one it knows; `kNotInSavedForm` for a whole document of
// another kind; "it isn't valid JSON" for anything else. It never shows a value, which may be anything a hand edit
// put there.
std::string unusableReason(std::exception_ptr error);

// A string read through `fromRaw` (a raw-value look-up returning an optional); a value that is not a string throws
// DecodeError, a string that `fromRaw` does not list UnlistedValue.
template <class FromRaw>
auto asRawValue(const Json& value, std::string_view key, FromRaw fromRaw) {
    const std::string raw = asString(value, key);
    auto found = fromRaw(std::string_view(raw));
    if (!found) throwUnlisted(raw, key);
    return *found;
}

// Required members, read strictly.
std::int64_t requiredInt(const Json& object, std::string_view key);
double requiredDouble(const Json& object, std::string_view key);
bool requiredBool(const Json& object, std::string_view key);
std::string requiredString(const Json& object, std::string_view key);

// Optional members: missing or null gives nullopt; a present value of the wrong type throws.
std::optional<std::int64_t> optionalInt(const Json& object, std::string_view key);
std::optional<double> optionalDouble(const Json& object, std::string_view key);
std::optional<bool> optionalBool(const Json& object, std::string_view key);
std::optional<std::string> optionalString(const Json& object, std::string_view key);

// A tagged union read from `value`: exactly one member named after one of `caseNames` (other members are
// ignored); its value must be an object. Returns the case name and its payload object. Throws DecodeError with
// kInvalidUnionMessage when no or more than one case member is present.
template <class Names>
std::pair<std::string, const Json*> unionCase(const Json& value, const Names& caseNames) {
    requireObject(value);
    std::pair<std::string, const Json*> found{"", nullptr};
    int count = 0;
    for (const auto& name : caseNames) {
        const auto it = value.find(std::string(name));
        if (it == value.end()) continue;
        ++count;
        found = {std::string(name), &*it};
    }
    if (count != 1) throw DecodeError(kInvalidUnionMessage);
    requireObject(*found.second, found.first);
    return found;
}

// The stored form of a tagged union case: {"<caseName>": payload}; payload-free cases hold an empty object.
Json unionValue(std::string_view caseName, Json payload = Json::object());

} // namespace orvane::json
