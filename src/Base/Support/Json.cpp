/*
 * Reads and writes JSON so that a value which doesn't fit ends in a typed exception. Text goes
 * through parse, which checks nesting before it builds the tree; callers then fetch members with
 * required or optional, and the strict readers check the kind and convert. Wrong-kind and
 * unlisted-value errors carry the key they concern, which unusableReason later turns into wording
 * for the user. On the way out, number and pretty both refuse non-finite values.
 */
#include "Base/Support/Json.hpp"

#include <cmath>
#include <limits>

namespace orvane::json {
namespace {

std::string quoted(std::string_view key) {
    return "“" + std::string(key) + "”";
}


// Whether arrays and objects in `text` nest deeper than `limit`, counted outside strings. Malformed text is left
// to the parser; this only keeps it, and everything that walks the result, off a stack-deep document.
bool nestsDeeperThan(std::string_view text, std::size_t limit) {
    // Depth rises on each opening bracket, so with a limit of 2 the text [[1]] passes, while the
    // third bracket of [[[1]]] returns true at once.
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // A backslash shields just the next character, so an escaped quote doesn't end the
            // string and a bracket after it still isn't counted.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The test for a depth above 0 keeps a stray closing bracket from wrapping the
            // unsigned count round to a huge value.
            --depth;
        }
    }
    return false;
}

// Walks the tree and throws at the first NaN or infinity. The library's dump would otherwise write
// such a number as null, and the loss would show only on a later read. Integers need no check.
void requireFinite(const Json& value) {
    if (value.is_number_float()) {
        if (!std::isfinite(value.get<double>())) throw EncodeError("Unable to encode a non-finite number in JSON.");
    } else if (value.is_structured()) {
        for (const auto& child : value) requireFinite(child);
    }
}

} // namespace

Json parse(std::string_view text) {
    if (nestsDeeperThan(text, kMaxNesting)) {
        throw DecodeError("The data isn't valid JSON: it nests deeper than " + std::to_string(kMaxNesting) +
                          " levels.");
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // The library's own exceptions become DecodeError here, including the one for a number too
        // large for a double, such as 1e999.
        throw DecodeError(std::string("The data isn't valid JSON: ") + e.what());
    }
}

std::string pretty(const Json& value) {
    requireFinite(value);
    // The replace handler swaps invalid UTF-8 for U+FFFD; the default one would throw, and a
    // single bad byte would stop the whole document from being written.
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

Json number(double value) {
    if (!std::isfinite(value)) throw EncodeError("Unable to encode a non-finite number in JSON.");
    return value;
}

void throwWrongKind(std::string_view expected, const Json& value, std::string_view key) {
    throw WrongKind("Expected " + std::string(expected) + " value" + (key.empty() ? "" : " for " + quoted(key)) +
                        " but found " + value.type_name() + " instead.",
                    std::string(key));
}

const Json& requireObject(const Json& value, std::string_view key) {
    if (!value.is_object()) throwWrongKind("an object", value, key);
    return value;
}

const Json& required(const Json& object, std::string_view key) {
    requireObject(object);
    const auto it = object.find(std::string(key));
    if (it == object.end()) throw DecodeError("No value associated with key " + quoted(key) + ".");
    if (it->is_null()) throwWrongKind("a", *it, key);
    return *it;
}

const Json* optional(const Json& object, std::string_view key) {
    requireObject(object);
    const auto it = object.find(std::string(key));
    if (it == object.end() || it->is_null()) return nullptr;
    // Points into the object itself, so it is good only while the object lives and the member
    // isn't removed.
    return &*it;
}

std::int64_t asInt(const Json& value, std::string_view key) {
    if (value.is_number_integer()) {
        // A signed integer already fits; an unsigned one may reach 2^64 − 1, which the conversion
        // below would turn into −1.
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw WrongKind("The number for " + quoted(key) + " doesn't fit.", std::string(key));
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Beyond 2^53 a double no longer holds every whole number, so the text it came from may have been rounded
        // (an integer literal past the int64 range reaches us as such a double).
        constexpr double exactLimit = 9007199254740992.0;
        // Takes 3.0 as 3; 3.5 fails the trunc test and 1e17 the range test. The range also keeps
        // the cast defined, as a double outside int64 has no valid result.
        if (std::isfinite(d) && std::trunc(d) == d && d >= -exactLimit && d <= exactLimit) {
            return static_cast<std::int64_t>(d);
        }
        throw WrongKind("The number for " + quoted(key) + " isn't a whole number that fits.", std::string(key));
    }
    throwWrongKind("an integer", value, key);
}

void throwUnlisted(std::string_view raw, std::string_view key) {
    throw UnlistedValue("“" + std::string(raw) + "” is not a valid value for " + quoted(key) + ".", std::string(key));
}

double asDouble(const Json& value, std::string_view key) {
    if (!value.is_number()) throwWrongKind("a number", value, key);
    return value.get<double>();
}

bool asBool(const Json& value, std::string_view key) {
    if (!value.is_boolean()) throwWrongKind("a boolean", value, key);
    return value.get<bool>();
}

std::string asString(const Json& value, std::string_view key) {
    if (!value.is_string()) throwWrongKind("a string", value, key);
    return value.get<std::string>();
}

std::int64_t requiredInt(const Json& object, std::string_view key) {
    return asInt(required(object, key), key);
}
double requiredDouble(const Json& object, std::string_view key) {
    return asDouble(required(object, key), key);
}
bool requiredBool(const Json& object, std::string_view key) {
    return asBool(required(object, key), key);
}
std::string requiredString(const Json& object, std::string_view key) {
    return asString(required(object, key), key);
}

std::optional<std::int64_t> optionalInt(const Json& object, std::string_view key) {
    const Json* v = optional(object, key);
    if (!v) return std::nullopt;
    return asInt(*v, key);
}
std::optional<double> optionalDouble(const Json& object, std::string_view key) {
    const Json* v = optional(object, key);
    if (!v) return std::nullopt;
    return asDouble(*v, key);
}
std::optional<bool> optionalBool(const Json& object, std::string_view key) {
    const Json* v = optional(object, key);
    if (!v) return std::nullopt;
    return asBool(*v, key);
}
std::optional<std::string> optionalString(const Json& object, std::string_view key) {
    const Json* v = optional(object, key);
    if (!v) return std::nullopt;
    return asString(*v, key);
}

std::string unusableReason(std::exception_ptr error) {
    try {
        // Rethrowing recovers the stored exception's type, so the handlers can tell the cases
        // apart. The pointer must hold an exception; rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const UnlistedValue& unlisted) {
        // Well-formed, with one value a hand edit or a newer Orvane put there: named, so the user can find it.
        return "the value of " + quoted(std::string_view(unlisted.key())) + " isn't one Orvane knows";
    } catch (const WrongKind& wrong) {
        // An empty key means no reader on the way up named the place, as when the whole document
        // is a list, so there is no key to show.
        if (wrong.key().empty()) return std::string(kNotInSavedForm);
        return "the value of " + quoted(std::string_view(wrong.key())) + " isn't of the kind Orvane expects";
    } catch (...) {
        // Malformed JSON, a missing key, or a document too big to hold in memory.
    }
    return "it isn't valid JSON";
}

Json unionValue(std::string_view caseName, Json payload) {
    Json out = Json::object();
    out[std::string(caseName)] = std::move(payload);
    return out;
}

} // namespace orvane::json
