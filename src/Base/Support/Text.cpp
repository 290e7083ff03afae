#include "Base/Support/Text.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/numberformatter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::text {
namespace {

std::mutex& localeMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::string>& localeOverride() {
    static std::optional<std::string> value;
    return value;
}

std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

icu::UnicodeString fromUtf8(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

template <class Predicate>
bool anyScalar(std::string_view utf8, Predicate predicate) {
    const auto text = fromUtf8(utf8);
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        if (predicate(text.char32At(i))) return true;
    }
    return false;
}

// Making a character break iterator loads its rules, which costs far more than counting; each thread keeps one.
icu::BreakIterator* characterBreaks() {
    thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) made.reset();
        return made;
    }();
    return iterator.get();
}

} // namespace

std::size_t graphemeCount(std::string_view utf8) {
    if (utf8.empty()) return 0;
    const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    auto* it = characterBreaks();
    if (!it) return static_cast<std::size_t>(text.countChar32());
    it->setText(text);
    std::size_t count = 0;
    it->first();
    while (it->next() != icu::BreakIterator::DONE) ++count;
    // The iterator keeps a reference to its text, which goes away here.
    static const icu::UnicodeString nothing;
    it->setText(nothing);
    return count;
}

std::string utf8Prefix(std::string_view utf8, std::size_t maxBytes) {
    if (utf8.size() <= maxBytes) return std::string(utf8);
    std::size_t end = maxBytes;
    // Back off continuation bytes (10xxxxxx) so the cut lands on the start of a character; a character has at most
    // three of them, so invalid text is cut where it is.
    while (end > 0 && maxBytes - end < 3 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    return std::string(utf8.substr(0, end));
}

std::string graphemePrefix(std::string_view utf8, std::size_t count) {
    const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    auto* it = characterBreaks();
    if (!it) return toUtf8(text.tempSubString(0, text.moveIndex32(0, static_cast<int32_t>(count))));
    it->setText(text);
    int32_t end = it->first();
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t next = it->next();
        if (next == icu::BreakIterator::DONE) break;
        end = next;
    }
    // The iterator keeps a reference to its text, which goes away here.
    static const icu::UnicodeString nothing;
    it->setText(nothing);
    return toUtf8(text.tempSubString(0, end));
}

std::string trimmed(std::string_view utf8) {
    const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    int32_t start = 0;
    int32_t end = text.length();
    while (start < end) {
        const UChar32 c = text.char32At(start);
        if (!u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
        start += U16_LENGTH(c);
    }
    while (end > start) {
        const int32_t previous = text.moveIndex32(end, -1);
        if (!u_hasBinaryProperty(text.char32At(previous), UCHAR_WHITE_SPACE)) break;
        end = previous;
    }
    return toUtf8(text.tempSubStringBetween(start, end));
}

bool isBlank(std::string_view utf8) {
    return trimmed(utf8).empty();
}

std::string trimmedSpacesAndTabs(std::string_view utf8) {
    const auto text = fromUtf8(utf8);
    const auto isSpaceOrTab = [](UChar32 c) { return c == u'\t' || u_charType(c) == U_SPACE_SEPARATOR; };
    int32_t start = 0;
    int32_t end = text.length();
    while (start < end && isSpaceOrTab(text.char32At(start))) start = text.moveIndex32(start, 1);
    while (end > start) {
        const int32_t previous = text.moveIndex32(end, -1);
        if (!isSpaceOrTab(text.char32At(previous))) break;
        end = previous;
    }
    return toUtf8(text.tempSubStringBetween(start, end));
}

bool containsWhiteSpace(std::string_view utf8) {
    return anyScalar(utf8, [](UChar32 c) { return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) != 0; });
}

bool containsControlOrFormat(std::string_view utf8) {
    return anyScalar(utf8, [](UChar32 c) {
        const auto type = u_charType(c);
        return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
    });
}

std::vector<std::string> words(std::string_view utf8) {
    const auto text = fromUtf8(utf8);
    std::vector<std::string> pieces;
    int32_t start = 0;
    for (int32_t i = 0; i <= text.length(); i = text.moveIndex32(i, 1)) {
        if (i < text.length() && !u_hasBinaryProperty(text.char32At(i), UCHAR_WHITE_SPACE)) continue;
        if (i > start) pieces.push_back(toUtf8(text.tempSubStringBetween(start, i)));
        if (i == text.length()) break;
        start = text.moveIndex32(i, 1);
    }
    return pieces;
}

std::string uppercased(std::string_view utf8) {
    auto text = fromUtf8(utf8);
    text.toUpper(icu::Locale::getRoot());
    return toUtf8(text);
}

std::string folded(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    text.foldCase();
    if (U_SUCCESS(status)) {
        icu::UnicodeString decomposed = nfd->normalize(text, status);
        if (U_SUCCESS(status)) text = decomposed;
    }
    icu::UnicodeString out;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) out.append(c);
        i += U16_LENGTH(c);
    }
    return toUtf8(out);
}

bool containsFolded(std::string_view haystack, std::string_view needle) {
    return folded(haystack).find(folded(needle)) != std::string::npos;
}

namespace {

// The locale the C library formats numbers in, as the environment sets it: LC_ALL above LC_NUMERIC above LANG, an
// empty one counting as unset. Written for ICU: "de_DE.UTF-8@euro" is "de_DE"; the C locale (or a name that is no
// locale, such as a path) is ICU's own name for it.
std::string numericLocaleFromEnvironment() {
    constexpr std::string_view posix = "en_US_POSIX";
    std::string_view name;
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && value[0] != '\0') {
            name = value;
            break;
        }
    }
    name = name.substr(0, name.find_first_of(".@"));
    const bool wellFormed = !name.empty() && name.size() <= 32 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (!wellFormed || name == "C" || name == "POSIX") return std::string(posix);
    return std::string(name);
}

} // namespace

std::string currentLocale() {
    {
        std::lock_guard lock(localeMutex());
        if (localeOverride()) return *localeOverride();
    }
    return numericLocaleFromEnvironment();
}

ScopedLocale::ScopedLocale(std::string locale) {
    std::lock_guard lock(localeMutex());
    previous_ = localeOverride().value_or("");
    localeOverride() = std::move(locale);
}

ScopedLocale::~ScopedLocale() {
    std::lock_guard lock(localeMutex());
    if (previous_.empty()) {
        localeOverride().reset();
    } else {
        localeOverride() = previous_;
    }
}

namespace {

// Building a formatter costs far more than formatting with one, and a Ring's levels format many values the same
// way: each thread keeps the few it used last.
const icu::number::LocalizedNumberFormatter& numberFormatter(int minFractionDigits, int maxFractionDigits,
                                                             const std::string& locale) {
    using namespace icu::number;
    struct Kept {
        std::string locale;
        int minFractionDigits;
        int maxFractionDigits;
        LocalizedNumberFormatter formatter;
    };
    constexpr std::size_t keptAtMost = 8;
    thread_local std::vector<Kept> kept;
    for (const Kept& each : kept) {
        if (each.minFractionDigits == minFractionDigits && each.maxFractionDigits == maxFractionDigits &&
            each.locale == locale)
            return each.formatter;
    }
    if (kept.size() == keptAtMost) kept.erase(kept.begin());
    kept.push_back({locale, minFractionDigits, maxFractionDigits,
                    NumberFormatter::withLocale(icu::Locale(locale.c_str()))
                        .precision(Precision::minMaxFraction(minFractionDigits, maxFractionDigits))});
    return kept.back().formatter;
}

// The minus sign of a locale that writes its numbers with the digits 0-9 (its language's default numbering system is
// the Latin one, and no keyword picks another); nothing for any other locale. Only languages known to write so are
// listed; the rest go through ICU.
std::optional<std::string_view> latinDigitsMinusSign(const std::string& locale) {
    if (locale.find('@') != std::string::npos) return std::nullopt;
    const std::string_view language = std::string_view(locale).substr(0, locale.find_first_of("_-."));
    constexpr std::string_view hyphen = "-", minus = "\u2212", rightToLeft = "\u200E-";
    static constexpr std::pair<std::string_view, std::string_view> latin[] = {
        {"", hyphen},   {"C", hyphen},  {"POSIX", hyphen}, {"root", hyphen}, {"en", hyphen}, {"de", hyphen},
        {"fr", hyphen}, {"es", hyphen}, {"it", hyphen},    {"pt", hyphen},   {"nl", hyphen}, {"da", hyphen},
        {"is", hyphen}, {"pl", hyphen}, {"cs", hyphen},    {"sk", hyphen},   {"bs", hyphen}, {"sr", hyphen},
        {"hu", hyphen}, {"ro", hyphen}, {"bg", hyphen},    {"ru", hyphen},   {"uk", hyphen}, {"be", hyphen},
        {"el", hyphen}, {"tr", hyphen}, {"lv", hyphen},    {"ga", hyphen},   {"cy", hyphen}, {"ca", hyphen},
        {"gl", hyphen}, {"ja", hyphen}, {"zh", hyphen},    {"ko", hyphen},   {"vi", hyphen}, {"id", hyphen},
        {"ms", hyphen}, {"sq", hyphen}, {"mk", hyphen},    {"af", hyphen},   {"sv", minus},  {"nb", minus},
        {"nn", minus},  {"no", minus},  {"fi", minus},     {"sl", minus},    {"hr", minus},  {"lt", minus},
        {"et", minus},  {"eu", minus},  {"he", rightToLeft}};
    for (const auto& [name, sign] : latin) {
        if (name == language) return sign;
    }
    return std::nullopt;
}

// A whole number between -999 and 999 as such a locale writes it: its digits and minus sign, no grouping, no
// fraction. Making ICU's number formatter loads the locale's number data (ICU's pages and heap), which a Ring's Knob
// levels ("45") would otherwise hold from the first opening on.
std::optional<std::string> plainWholeNumber(double value, int minFractionDigits, int maxFractionDigits,
                                            const std::string& locale) {
    if (minFractionDigits > 0 || !std::isfinite(value)) return std::nullopt;
    // Rounded half to even, as ICU rounds.
    const double whole = std::nearbyint(value);
    // ICU writes a negative number that rounds to zero as "-0".
    if ((maxFractionDigits > 0 && whole != value) || std::abs(whole) >= 1000 || (whole == 0 && std::signbit(value)))
        return std::nullopt;
    const auto minusSign = latinDigitsMinusSign(locale);
    if (!minusSign) return std::nullopt;
    const std::string digits = std::to_string(static_cast<int>(std::abs(whole)));
    return whole < 0 ? std::string(*minusSign) + digits : digits;
}

} // namespace

std::string formatNumber(double value, int minFractionDigits, int maxFractionDigits, const std::string& locale) {
    if (maxFractionDigits < minFractionDigits) maxFractionDigits = minFractionDigits;
    if (auto plain = plainWholeNumber(value, minFractionDigits, maxFractionDigits, locale)) return *plain;
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = numberFormatter(minFractionDigits, maxFractionDigits, locale).formatDouble(value, status);
    if (U_FAILURE(status)) return std::to_string(value);
    return toUtf8(formatted.toString(status));
}

std::string clockText(double wholeSeconds) {
    // The largest double that converts to int64 without overflow.
    constexpr double largestWhole = 9223372036854774784.0;
    const std::int64_t n =
        std::isnan(wholeSeconds) ? 0 : static_cast<std::int64_t>(std::clamp(wholeSeconds, 0.0, largestWhole));
    char buffer[64];
    if (n < 3600) {
        std::snprintf(buffer, sizeof buffer, "%" PRId64 ":%02" PRId64, n / 60, n % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%" PRId64 ":%02" PRId64 ":%02" PRId64, n / 3600, (n / 60) % 60, n % 60);
    }
    return buffer;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    const auto hexValue = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

} // namespace orvane::text
