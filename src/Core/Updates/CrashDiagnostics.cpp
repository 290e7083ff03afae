#include "Core/Updates/CrashDiagnostics.hpp"

#include "Base/Support/Text.hpp"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace orvane {
namespace {

icu::UnicodeString unicode(const std::string& utf8) { return icu::UnicodeString::fromUTF8(utf8); }

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Replaces every match of `pattern`; a pattern that does not compile leaves the text as it was.
void replaceAll(icu::UnicodeString& text, const icu::UnicodeString& pattern, const icu::UnicodeString& replacement,
                uint32_t flags = 0) {
    UErrorCode status = U_ZERO_ERROR;
    icu::RegexMatcher matcher(pattern, text, flags, status);
    if (U_FAILURE(status)) return;
    icu::UnicodeString result = matcher.replaceAll(replacement, status);
    if (U_SUCCESS(status)) text = result;
}

// A literal as a regular expression that matches it exactly.
icu::UnicodeString quoted(const icu::UnicodeString& literal) {
    icu::UnicodeString out("\\Q");
    icu::UnicodeString rest = literal;
    // \E inside the literal would end the quoting early; split it out.
    rest.findAndReplace("\\E", "\\E\\\\E\\Q");
    out += rest;
    out += "\\E";
    return out;
}

// The name of a home folder, masked wherever the path shows it: /home/name, /var/home/name.
const char* const homePatterns[][2] = {
    {"/Users/[^/\\s\"']+", "/Users/[REDACTED]"},
    {"/var/home/[^/\\s\"']+", "/var/home/[REDACTED]"},
    {"(?<![A-Za-z0-9_/])/home/[^/\\s\"']+", "/home/[REDACTED]"},
    {"(?<![A-Za-z0-9_/])/root(?=$|[/\\s\"'])", "/[REDACTED]"},
};

} // namespace

std::string CrashDiagnostics::redact(const std::string& text, const std::vector<std::string>& sensitiveLiterals,
                                     const UserIdentity& user) {
    std::vector<std::string> literals = sensitiveLiterals;
    std::stable_sort(literals.begin(), literals.end(), [](const std::string& a, const std::string& b) {
        return unicode(a).countChar32() > unicode(b).countChar32();
    });

    icu::UnicodeString out = unicode(text);
    for (const std::string& literal : literals) {
        const icu::UnicodeString trimmedLiteral = unicode(text::trimmed(literal));
        if (trimmedLiteral.countChar32() < 2) continue;
        replaceAll(out, quoted(trimmedLiteral), "[REDACTED]", UREGEX_CASE_INSENSITIVE);
    }

    for (const auto& [pattern, replacement] : homePatterns) replaceAll(out, unicode(pattern), unicode(replacement));
    replaceAll(out, "\\b[A-Za-z0-9]{4,}(?:-[A-Za-z0-9]{4,}){2,}\\b", "[REDACTED_KEY]");
    replaceAll(out, "[A-Z0-9a-z._%+\\-]+@[A-Za-z0-9.\\-]+\\.[A-Za-z]{2,}", "[REDACTED_EMAIL]");
    const std::string own = "(?!" + std::string(ownWebHost) + "|" + std::string(ownDownloadHost) + ")";
    std::string ownQuoted;
    for (char c : own) {
        if (c == '.') ownQuoted += "\\";
        ownQuoted += c;
    }
    replaceAll(out, unicode("https?://" + ownQuoted + "[^\\s\"')>]+"), "[REDACTED_URL]");

    // A home folder outside the usual places, and the login name wherever it stands as a word.
    if (user.homeFolder.size() > 1) replaceAll(out, quoted(unicode(user.homeFolder)), "[REDACTED]");
    if (unicode(user.loginName).countChar32() >= 2) {
        replaceAll(out, unicode("\\b") + quoted(unicode(user.loginName)) + unicode("\\b"), "[REDACTED]", UREGEX_CASE_INSENSITIVE);
    }
    return utf8(out);
}

CrashDiagnostics::Report CrashDiagnostics::buildReport(const std::string& appVersion, const std::string& buildNumber,
                                                       const std::string& systemVersion,
                                                       const std::string& architecture,
                                                       const std::optional<std::string>& rawExcerpt,
                                                       const std::vector<std::string>& redactStrings,
                                                       const UserIdentity& user) {
    Report report{appVersion, buildNumber, systemVersion, architecture, "No crash excerpt attached."};
    if (rawExcerpt && !text::isBlank(*rawExcerpt)) report.redactedSummary = redact(*rawExcerpt, redactStrings, user);
    return report;
}

std::string CrashDiagnostics::Report::formattedText() const {
    return "Orvane Redacted Diagnostic Report\n"
           "App: Orvane " + appVersion + " (" + buildNumber + ")\n"
           "Linux: " + systemVersion + "\n"
           "Architecture: " + architecture + "\n"
           "\n"
           "Notes:\n"
           "- Zero telemetry: generated only when you explicitly request it.\n"
           "- Redacted: home folders, your login name, key-shaped tokens, e-mail and web addresses, Ring names; "
           "keystrokes, clipboard and configuration contents are never included.\n"
           "\n" +
           redactedSummary;
}

} // namespace orvane
