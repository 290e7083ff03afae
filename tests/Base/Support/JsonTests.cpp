/*
 * Checks the strict JSON layer from both ends: text goes in through parse, typed readers such as
 * requiredInt and unionCase take values out, and pretty writes a value back. Bad input is expected
 * as a DecodeError, a string outside a listed set as an UnlistedValue, and a number JSON cannot
 * hold as an EncodeError. The tests share no state; each builds its own value, mostly from literal
 * text, so numbers and nulls reach the readers just as parse stores them.
 */
#include "Base/Support/Json.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace orvane::json {
namespace {

TEST(Json, PrettyPrintsWithTwoSpacesAndSortedKeysAtEveryLevel) {
    // Keys are given out of order in each object, while the array must keep its own order: 2 stays
    // ahead of the object holding c and d.
    const Json value = parse(R"({"z": 1, "a": {"y": true, "b": [2, {"d": 0, "c": null}]}})");
    EXPECT_EQ(pretty(value), "{\n"
                             "  \"a\": {\n"
                             "    \"b\": [\n"
                             "      2,\n"
                             "      {\n"
                             "        \"c\": null,\n"
                             "        \"d\": 0\n"
                             "      }\n"
                             "    ],\n"
                             "    \"y\": true\n"
                             "  },\n"
                             "  \"z\": 1\n"
                             "}");
}

TEST(Json, NonFiniteNumbersAreRefusedOnEncode) {
    EXPECT_THROW(number(std::nan("")), EncodeError);
    EXPECT_THROW(number(-INFINITY), EncodeError);
    Json nested = {{"level", {1.0, 2.0}}};
    // The NaN is put in by index after construction, so number() never sees it; pretty has to find
    // it itself, inside an array inside an object.
    nested["level"][1] = std::nan("");
    EXPECT_THROW(pretty(nested), EncodeError);
    EXPECT_EQ(number(0.5).get<double>(), 0.5);
}

TEST(Json, MalformedTextIsADecodeError) {
    EXPECT_THROW(parse("{\"a\": "), DecodeError);
    EXPECT_THROW(parse(""), DecodeError);
}

TEST(Json, StrictTypesRefuseTheWrongJsonType) {
    // The value decides, not the spelling: 4.0 reads as the integer 4, while 4.5 has a fraction
    // and 1e30 lies far beyond int64. Nothing is coerced between types, so "3" is no integer, true
    // is not 1 and 3 is not true.
    const Json object = parse(R"({"i": 3, "whole": 4.0, "frac": 4.5, "s": "3", "b": true, "n": null, "big": 1e30})");
    EXPECT_EQ(requiredInt(object, "i"), 3);
    EXPECT_EQ(requiredInt(object, "whole"), 4);
    EXPECT_THROW(requiredInt(object, "frac"), DecodeError);
    EXPECT_THROW(requiredInt(object, "s"), DecodeError);
    EXPECT_THROW(requiredInt(object, "big"), DecodeError);
    EXPECT_THROW(requiredInt(object, "b"), DecodeError);
    EXPECT_THROW(requiredBool(object, "i"), DecodeError);
    EXPECT_THROW(requiredString(object, "i"), DecodeError);
    // An integer is accepted where a double is wanted, so 3 need not be written as 3.0.
    EXPECT_EQ(requiredDouble(object, "i"), 3.0);
    EXPECT_EQ(requiredString(object, "s"), "3");
}

TEST(Json, IntegersPastTheInt64RangeAreRefusedNotRounded) {
    // aboveMax is 2^63, which fits an unsigned 64-bit integer and would wrap to the minimum if
    // cast. belowMin, held as a double, rounds to exactly -2^63, the legal minimum, so a range
    // check on the double would let it through. From 2^53 up doubles lie 2 apart: the text
    // 9007199254740993.0 already reads as its neighbour, so 2^53 passes and the next double is
    // refused.
    const Json object = parse(R"({"min": -9223372036854775808, "max": 9223372036854775807,
        "belowMin": -9223372036854775809, "aboveMax": 9223372036854775808, "farBelow": -1e19,
        "exactDouble": 9007199254740992.0, "roundedDouble": 9007199254740994.0})");
    EXPECT_EQ(requiredInt(object, "min"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(requiredInt(object, "max"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(requiredInt(object, "exactDouble"), 9007199254740992);
    for (const char* key : {"belowMin", "aboveMax", "farBelow", "roundedDouble"}) {
        EXPECT_THROW(requiredInt(object, key), DecodeError) << key;
    }
}

TEST(Json, RawValuesMustBeListedStrings) {
    const auto fromRaw = [](std::string_view raw) -> std::optional<int> {
        if (raw == "one") return 1;
        return std::nullopt;
    };
    EXPECT_EQ(asRawValue(Json("one"), "k", fromRaw), 1);
    EXPECT_THROW(asRawValue(Json("One"), "k", fromRaw), UnlistedValue);
    // The wrong type is not an unlisted value.
    try {
        // The UnlistedValue handler stands first so that such an error fails the test even if it
        // also counts as a DecodeError.
        asRawValue(Json(1), "k", fromRaw);
        FAIL();
    } catch (const UnlistedValue&) {
        FAIL();
    } catch (const DecodeError&) {
    }
    try {
        asRawValue(Json("loud"), "crownSound", fromRaw);
        FAIL();
    } catch (const UnlistedValue& error) {
        EXPECT_STREQ(error.what(), "“loud” is not a valid value for “crownSound”.");
        EXPECT_EQ(error.key(), "crownSound");
    }
}

TEST(Json, MissingAndNullAreToldApartFromWrongTypes) {
    const Json object = parse(R"({"n": null, "s": 1})");
    EXPECT_THROW(required(object, "absent"), DecodeError);
    // A null member is treated as an absent one: required refuses both, and optional answers both
    // with a null pointer.
    EXPECT_THROW(required(object, "n"), DecodeError);
    EXPECT_EQ(optional(object, "absent"), nullptr);
    EXPECT_EQ(optional(object, "n"), nullptr);
    EXPECT_EQ(optionalString(object, "n"), std::nullopt);
    EXPECT_THROW(optionalString(object, "s"), DecodeError); // present with the wrong type still fails
    EXPECT_THROW(required(parse("[1]"), "a"), DecodeError);
}

TEST(Json, TaggedUnionNeedsExactlyOneCaseMember) {
    // Only names in this list are counted. An unknown key beside a listed one is ignored, while no
    // listed key, or two of them, is refused with the same message.
    constexpr std::array<const char*, 3> cases{"app", "link", "system"};
    struct Case {
        const char* text;
        const char* caseName; // nullptr: refused with the union message
    } table[] = {
        {R"({"app": {"_0": "com.example.App"}})", "app"},
        {R"({"system": {}})", "system"},
        {R"({"app": {"_0": "x"}, "extra": 1})", "app"},
        {R"({})", nullptr},
        {R"({"other": {}})", nullptr},
        {R"({"app": {"_0": "x"}, "link": {"_0": "y"}})", nullptr},
    };
    for (const auto& c : table) {
        const Json value = parse(c.text);
        if (c.caseName) {
            EXPECT_EQ(unionCase(value, cases).first, c.caseName) << c.text;
        } else {
            try {
                unionCase(value, cases);
                ADD_FAILURE() << "accepted " << c.text;
            } catch (const DecodeError& e) {
                EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.") << c.text;
            }
        }
    }
    EXPECT_THROW(unionCase(parse(R"({"app": "x"})"), cases), DecodeError); // payload must be an object
    EXPECT_THROW(unionCase(parse(R"(["app"])"), cases), DecodeError);
}

TEST(Json, TaggedUnionValueRoundTrips) {
    constexpr std::array<const char*, 2> cases{"app", "system"};
    const Json stored = unionValue("app", {{"_0", "com.example.App"}});
    EXPECT_EQ(stored.dump(), R"({"app":{"_0":"com.example.App"}})");
    const auto [name, payload] = unionCase(stored, cases);
    EXPECT_EQ(name, "app");
    EXPECT_EQ(requiredString(*payload, "_0"), "com.example.App");
    EXPECT_EQ(unionValue("system").dump(), R"({"system":{}})");
}

TEST(Json, DeepNestingIsRefusedBeforeAnythingIsBuilt) {
    // For example, depth 2 with square brackets gives [[]].
    const auto nested = [](std::size_t depth, char open, char close) {
        return std::string(depth, open) + std::string(depth, close);
    };
    EXPECT_NO_THROW(parse(nested(kMaxNesting, '[', ']')));
    EXPECT_THROW(parse(nested(kMaxNesting + 1, '[', ']')), DecodeError);
    // A million levels, as a damaged or hostile file might hold, fails at once instead of overflowing the stack.
    EXPECT_THROW(parse(nested(1'000'000, '[', ']')), DecodeError);
    std::string objects;
    // The <= opens kMaxNesting + 1 objects, one past the limit, and the closing braces match that
    // count, so depth is the only reason to refuse the text.
    for (std::size_t i = 0; i <= kMaxNesting; ++i) objects += R"({"a":)";
    objects += "1" + std::string(kMaxNesting + 1, '}');
    EXPECT_THROW(parse(objects), DecodeError);
    // Brackets inside strings, escaped quotes included, are text and do not count.
    const std::string inString = R"(["\"[[[[\")" + std::string(500, '[') + R"("])";
    // Two unescaped quotes, 4 brackets and 500 more make 506 characters.
    EXPECT_EQ(parse(inString).at(0).get<std::string>().size(), 506u);
}

} // namespace
} // namespace orvane::json
