#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::text {

// Length in user-perceived characters (extended grapheme clusters): "é" written as e + combining accent is 1,
// a family emoji joined with zero-width joiners is 1. Invalid UTF-8 counts each bad byte as one character.
std::size_t graphemeCount(std::string_view utf8);

// The first `count` user-perceived characters of the text (all of it when it is shorter).
std::string graphemePrefix(std::string_view utf8, std::size_t count);

// At most `maxBytes` bytes of the text, cut before a character rather than inside one.
std::string utf8Prefix(std::string_view utf8, std::size_t maxBytes);

// The text without leading and trailing white space and newlines (Unicode White_Space).
std::string trimmed(std::string_view utf8);

// True when the text is empty or only white space and newlines.
bool isBlank(std::string_view utf8);

// The text without leading and trailing space separators (general category Zs) and tabs; newlines stay.
std::string trimmedSpacesAndTabs(std::string_view utf8);

// True when some character is white space or a newline (Unicode White_Space).
bool containsWhiteSpace(std::string_view utf8);

// True when some scalar is a control or format character (general categories Cc and Cf).
bool containsControlOrFormat(std::string_view utf8);

// The pieces between runs of white space and newlines (Unicode White_Space), empty pieces dropped.
std::vector<std::string> words(std::string_view utf8);

// Upper case by the full Unicode case mapping, independent of any locale ("ß" becomes "SS").
std::string uppercased(std::string_view utf8);

// Case- and diacritic-insensitive form for comparisons, independent of any locale: "EXPOSÉ" and "expose" fold alike.
std::string folded(std::string_view utf8);

// True when the folded needle occurs in the folded haystack. An empty needle matches.
bool containsFolded(std::string_view haystack, std::string_view needle);

// The locale that number formatting uses: the one the environment gives the C library's numbers (LC_ALL, else
// LC_NUMERIC, else LANG), unless a ScopedLocale overrides it.
std::string currentLocale();

// Pins the formatting locale (for example "en_US") while it lives.
class ScopedLocale {
public:
    explicit ScopedLocale(std::string locale);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    std::string previous_;
};

// A decimal number in the locale's format, with grouping and between min and max fraction digits
// ("1,234.5" in en_US, "1.234,5" in de_DE). Non-finite values give "NaN" or "∞" forms of the locale.
std::string formatNumber(double value, int minFractionDigits, int maxFractionDigits,
                         const std::string& locale = currentLocale());

// A duration as a clock: "m:ss" below an hour ("1:05"), else "h:mm:ss" ("1:00:00"). `wholeSeconds` is rounded by
// the caller; fractions are dropped, negative values and NaN count as 0 and huge values are clamped.
std::string clockText(double wholeSeconds);

// `text` with its %XX escapes undone (as a link's path or a bus address writes bytes); none when an escape is cut short
// or not hex.
std::optional<std::string> percentDecoded(std::string_view text);

} // namespace orvane::text
