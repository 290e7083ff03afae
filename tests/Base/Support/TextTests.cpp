/*
 * Checks the text helpers, which take UTF-8 bytes but work in whole characters: counting, cutting,
 * trimming, folding, splitting and number formatting. Folding and upper-casing ignore the locale,
 * whereas formatNumber follows it, taking the one passed in, else a ScopedLocale, else the
 * environment. Non-ASCII text is mostly written as byte escapes, so the expected lengths and cut
 * points can be counted from the literals. One test changes the process environment and puts it
 * back at the end.
 */
#include "Base/Support/Text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace orvane::text {
namespace {

TEST(Text, GraphemeCountCountsUserPerceivedCharacters) {
    // The count is neither bytes nor code points: the family is 18 bytes and five code points, yet
    // one character.
    struct Case {
        std::string text;
        std::size_t count;
    } cases[] = {
        {"", 0},
        {"Everyday", 8},
        {"caf\xC3\xA9", 4},                        // precomposed é
        {"cafe\xCC\x81", 4},                       // e + combining acute
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 1},   // thumbs up with a skin tone
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 1}, // family (ZWJ)
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 1},   // flag
        {"\r\n", 1},
        {"\xE5\xA5\xBD\xE5\x90\x97", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(graphemeCount(c.text), c.count) << c.text;
}

TEST(Text, GraphemePrefixNeverSplitsACharacter) {
    // A limit beyond the end gives the whole text rather than an error.
    EXPECT_EQ(graphemePrefix("abc", 2), "ab");
    EXPECT_EQ(graphemePrefix("abc", 5), "abc");
    EXPECT_EQ(graphemePrefix("e\xCC\x81x", 1), "e\xCC\x81"); // e + combining acute stays whole
    EXPECT_EQ(graphemePrefix("", 3), "");
}

TEST(Text, Utf8PrefixCutsBetweenCharacters) {
    const std::string euro = "\xE2\x82\xAC";   // 3 bytes
    const std::string face = "\xF0\x9F\x98\x80"; // 4 bytes
    EXPECT_EQ(utf8Prefix("abc", 2), "ab");
    EXPECT_EQ(utf8Prefix("abc", 9), "abc");
    // The limit is in bytes. "a" and the euro sign take 1 + 3 = 4, so a limit of 3 would fall
    // inside the sign and the cut moves back to 1; a limit of 4 keeps both.
    EXPECT_EQ(utf8Prefix("a" + euro, 3), "a");
    EXPECT_EQ(utf8Prefix("a" + euro, 4), "a" + euro);
    EXPECT_EQ(utf8Prefix("a" + face + "b", 4), "a");
    EXPECT_EQ(utf8Prefix("a" + face + "b", 5), "a" + face);
    // A UTF-8 character has at most three continuation bytes, so the search for its start goes
    // back no further than that: 5 - 3 = 2.
    EXPECT_EQ(utf8Prefix("\x80\x80\x80\x80\x80\x80", 5).size(), 2u); // stray continuation bytes: cut nearby
}

TEST(Text, InvalidUtf8IsCountedWithoutFailing) {
    // The bad byte counts as one character of its own. The literal is split because b is a hex
    // digit and would otherwise be read as part of the escape.
    EXPECT_EQ(graphemeCount("a\xFF" "b"), 3u);
}

TEST(Text, TrimmedRemovesWhiteSpaceAndNewlinesAtBothEndsOnly) {
    EXPECT_EQ(trimmed("  Work Ring \n"), "Work Ring");
    EXPECT_EQ(trimmed("\t\xC2\xA0Mid  dle\xE2\x80\x83"), "Mid  dle"); // no-break space, em space
    EXPECT_EQ(trimmed(" \n\t "), "");
    EXPECT_EQ(trimmed("x"), "x");
    EXPECT_TRUE(isBlank(" \n "));
    EXPECT_FALSE(isBlank(" a "));
}

TEST(Text, FoldingIgnoresCaseAndDiacriticsWithoutALocale) {
    // Composed and decomposed accents must fold alike: here É is one code point, in the next line
    // a letter followed by a combining mark.
    EXPECT_EQ(folded("EXPOS\xC3\x89"), "expose");
    EXPECT_EQ(folded("Expose\xCC\x81"), "expose");
    EXPECT_TRUE(containsFolded("Mission Control Expos\xC3\xA9", "EXPOSE"));
    // An empty search text is found in everything.
    EXPECT_TRUE(containsFolded("Dark Mode", ""));
    EXPECT_FALSE(containsFolded("Dark Mode", "light"));
    EXPECT_EQ(folded("I"), "i"); // not the Turkish dotless i: folding uses no locale
}

TEST(Text, WordsSplitAtAnyWhiteSpace) {
    using Words = std::vector<std::string>;
    // Blank text gives no words at all, not one empty word.
    EXPECT_EQ(words(""), Words{});
    EXPECT_EQ(words(" \t\n "), Words{});
    EXPECT_EQ(words("snap window"), (Words{"snap", "window"}));
    // Leading, doubled and trailing separators, a no-break space and an ideographic space.
    EXPECT_EQ(words("  expos\xC3\xA9\xC2\xA0mission\t\tcontrol\xE3\x80\x80"),
              (Words{"expos\xC3\xA9", "mission", "control"}));
}

TEST(Text, FormatNumberFollowsTheLocale) {
    // minFraction pads and maxFraction rounds: 1.0 with 0 to 2 digits is "1", and 0.756 becomes
    // 0.76.
    struct Case {
        const char* locale;
        double value;
        int minFraction, maxFraction;
        std::string expected;
    } cases[] = {
        {"en_US", 1.25, 0, 2, "1.25"},
        {"en_US", 1.0, 0, 2, "1"},
        {"en_US", 0.756, 0, 2, "0.76"},
        {"en_US", 1234.0, 0, 0, "1,234"},
        {"en_US", -3.0, 0, 0, "-3"},
        {"de_DE", 1.25, 0, 2, "1,25"},
        {"de_DE", 1234.5, 1, 1, "1.234,5"},
        {"fr_FR", 0.5, 0, 2, "0,5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumber(c.value, c.minFraction, c.maxFraction, c.locale), c.expected)
            << c.locale << " " << c.value;
    }
}

// Small whole numbers skip ICU's formatter in locales that write Latin digits; a keyword (which names nothing about
// numbers here) sends the same number through ICU, and both must read alike, rounding included.
TEST(Text, SmallWholeNumbersReadAsICUWritesThem) {
    // The values sit where a shortcut could go astray: ties such as 0.5 and 2.5, 999.5, which
    // rounds up to a fourth digit and may then need a grouping mark, and -0.0 and -0.4, where a
    // zero result may still carry a sign.
    const double values[] = {0, 0.3, 0.5, 1.5, 2.5, 7, 42.49, 99.5, 100, 999.4, 999.5, 1000, 1e6, -0.0, -0.4, -0.5,
                             -1.5, -40, -999.4, -1000};
    for (const char* locale : {"en_US", "en_GB", "en_US_POSIX", "de_DE", "de_CH", "fr_FR", "fr_CA", "es_ES", "es_MX",
                               "pt_BR", "it_IT", "nl_NL", "pl_PL", "cs_CZ", "ru_RU", "uk_UA", "sv_SE", "fi_FI",
                               "nb_NO", "da_DK", "hr_HR", "lt_LT", "et_EE", "eu_ES", "ja_JP", "zh_Hans_CN",
                               "zh_Hant_TW", "ko_KR", "he_IL", "tr_TR", "el_GR", "ar_EG", "fa_IR", "bn_BD", "mr_IN",
                               "my_MM", "ne_NP", "de_DE@numbers=arab"}) {
        for (const double value : values) {
            for (const int maxFraction : {0, 2}) {
                // A locale that already has a keyword goes through unchanged, since a second @
                // part cannot simply be appended.
                const std::string throughICU = std::string(locale) + (std::strchr(locale, '@') ? "" : "@calendar=gregorian");
                EXPECT_EQ(formatNumber(value, 0, maxFraction, locale), formatNumber(value, 0, maxFraction, throughICU))
                    << locale << " " << value << " up to " << maxFraction << " fraction digits";
            }
        }
    }
    // The loop only shows that both routes agree; these fixed results also pin down what they
    // write, once in Latin and once in Arabic-Indic digits.
    EXPECT_EQ(formatNumber(45, 0, 0, "en_US"), "45");
    EXPECT_EQ(formatNumber(45, 0, 0, "ar_EG"), "\u0664\u0665");
}

TEST(Text, ScopedLocaleOverridesTheDefaultWhileItLives) {
    {
        ScopedLocale pinned("de_DE");
        EXPECT_EQ(currentLocale(), "de_DE");
        EXPECT_EQ(formatNumber(0.75, 0, 2), "0,75");
        {
            ScopedLocale inner("en_US");
            EXPECT_EQ(formatNumber(0.75, 0, 2), "0.75");
        }
        EXPECT_EQ(currentLocale(), "de_DE");
    }
    // Outside any override the answer depends on the machine, so it is only required not to be
    // empty.
    EXPECT_NE(currentLocale(), "");
}

// A desktop's region setting changes LC_NUMERIC alone: numbers follow it over LANG, and LC_ALL over both, as the C
// library orders them; an empty variable counts as unset.
TEST(Text, NumbersFollowTheEnvironmentsNumericLocale) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    // The values are copied because a pointer from getenv may no longer hold once setenv has run.
    std::vector<Saved> saved;
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    // A null pointer leaves the variable unset, while "" sets it to an empty value; both must pass
    // the choice on to the next variable.
    struct Case {
        const char* all;
        const char* numeric;
        const char* lang;
        const char* locale;
        const char* speed; // 1.25 as a playback speed is written
    };
    // The codeset and the @ modifier are cut off, so de_DE.UTF-8 and de_DE@euro both give de_DE.
    // C, a path, or nothing set at all gives en_US_POSIX; the path does not fall through to the
    // German LANG. German as written in Switzerland uses a point, hence 1.25 for de_CH.
    const Case cases[] = {
        {nullptr, "de_DE.UTF-8", "en_US.UTF-8", "de_DE", "1,25"},
        {"", "de_DE.UTF-8", "en_US.UTF-8", "de_DE", "1,25"},
        {nullptr, "", "fr_FR.UTF-8", "fr_FR", "1,25"},
        {"en_GB.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", "en_GB", "1.25"},
        {nullptr, "de_DE@euro", nullptr, "de_DE", "1,25"},
        {nullptr, nullptr, "de_CH.utf8", "de_CH", "1.25"},
        {"C", "de_DE.UTF-8", nullptr, "en_US_POSIX", "1.25"},
        {nullptr, "C.UTF-8", "de_DE.UTF-8", "en_US_POSIX", "1.25"},
        {nullptr, "/usr/share/locale/x", "de_DE.UTF-8", "en_US_POSIX", "1.25"},
        {nullptr, nullptr, nullptr, "en_US_POSIX", "1.25"},
    };
    const auto set = [](const char* name, const char* value) {
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    };
    for (const auto& c : cases) {
        set("LC_ALL", c.all);
        set("LC_NUMERIC", c.numeric);
        set("LANG", c.lang);
        // The variables change within one process, so the locale must be worked out afresh rather
        // than kept from an earlier call.
        EXPECT_EQ(currentLocale(), c.locale) << c.numeric;
        EXPECT_EQ(formatNumber(1.25, 0, 2), c.speed) << c.numeric;
    }
    // Later tests in this process must find the old environment. The checks above are EXPECT, not
    // ASSERT, so a failure still reaches this line.
    for (const auto& each : saved) set(each.name, each.value ? each.value->c_str() : nullptr);
}

TEST(Text, NonFiniteNumbersFormatWithoutFailing) {
    // The exact wording is left open; the result must just not be empty.
    EXPECT_FALSE(formatNumber(std::nan(""), 0, 2, "en_US").empty());
    EXPECT_FALSE(formatNumber(INFINITY, 0, 2, "en_US").empty());
}

TEST(Text, SpaceTabTrimKeepsNewlines) {
    EXPECT_EQ(trimmedSpacesAndTabs("\t Name \xC2\xA0"), "Name"); // no-break space is a space separator
    // A newline stops the trimming, unlike with trimmed, which removes it.
    EXPECT_EQ(trimmedSpacesAndTabs("\nName\n"), "\nName\n");
    EXPECT_EQ(trimmedSpacesAndTabs(" \t "), "");
}

TEST(Text, CharacterClassChecks) {
    EXPECT_TRUE(containsWhiteSpace("a\xE2\x80\x83" "b")); // em space
    EXPECT_TRUE(containsWhiteSpace("a\nb"));
    // %20 is three ordinary characters here; nothing is decoded before the check.
    EXPECT_FALSE(containsWhiteSpace("https://x.org/a%20b"));
    EXPECT_TRUE(containsControlOrFormat("a\tb"));
    EXPECT_TRUE(containsControlOrFormat("a\xE2\x80\x8B" "b")); // zero-width space (Cf)
    // The explicit length keeps the zero byte, at which a plain C string would end.
    EXPECT_TRUE(containsControlOrFormat(std::string("a\0b", 3)));
    EXPECT_FALSE(containsControlOrFormat("Caf\xC3\xA9 Night"));
}

TEST(Text, UppercasedUsesTheFullMapping) {
    EXPECT_EQ(uppercased("a"), "A");
    // One letter may become two, so the result can have more characters than the input.
    EXPECT_EQ(uppercased("\xC3\x9F"), "SS"); // ß
    EXPECT_EQ(uppercased("\xC3\xB6"), "\xC3\x96"); // ö
    EXPECT_EQ(uppercased("i"), "I"); // no Turkish dotted capital: no locale
}

} // namespace
} // namespace orvane::text
