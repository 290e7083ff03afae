/*
 * Checks the text of a crash report before a user shares it: what is masked, what stays readable,
 * and how the report is laid out. redact() works on the excerpt with the caller's literals,
 * general patterns and optionally the user's identity. buildReport() puts the redacted excerpt
 * under a header with app and system details.
 */
#include "Core/Updates/CrashDiagnostics.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(CrashDiagnostics, RedactsWhatCouldIdentifyTheUser) {
    struct Case {
        std::string text;
        std::vector<std::string> literals;
        std::string expected;
    };
    // Literals ignore case, and the longer one wins: were "Work" replaced first, " mode" would be
    // left over. They are trimmed, and one-letter ones are skipped. Characters such as + and . in
    // a literal match only themselves. A key needs at least three groups of four, so "abcd-efgh"
    // stays. Closing brackets, quotes and the full stop after an address are kept.
    const Case cases[] = {
        {"work mode and Work", {"Work", "Work Mode"}, "[REDACTED] and [REDACTED]"},
        {"a b c", {"a", " b "}, "a b c"},
        {"/Users/someone/Library/Logs", {}, "/Users/[REDACTED]/Library/Logs"},
        {"/home/alice/.config/Orvane/rings.json", {}, "/home/[REDACTED]/.config/Orvane/rings.json"},
        {"/var/home/alice/x", {}, "/var/home/[REDACTED]/x"},
        {"cd /root/x and /rooted", {}, "cd /[REDACTED]/x and /rooted"},
        {"key abcd-efgh-ijkl end", {}, "key [REDACTED_KEY] end"},
        {"abcd-efgh and abc-defg-hijk", {}, "abcd-efgh and abc-defg-hijk"},
        {"id 123e4567-e89b-12d3-a456-426614174000", {}, "id [REDACTED_KEY]"},
        {"mail me: first.last+x@example.co.uk.", {}, "mail me: [REDACTED_EMAIL]."},
        {"see (https://example.org/a?b=c) or 'http://x.y/z'", {}, "see ([REDACTED_URL]) or '[REDACTED_URL]'"},
        {"https://orvane.app/help and https://download.orvane.app/x", {},
         "https://orvane.app/help and https://download.orvane.app/x"},
        {"a.b literal (x+y)", {"(x+y)", "a.b"}, "[REDACTED] literal [REDACTED]"},
    };
    for (const Case& c : cases) EXPECT_EQ(CrashDiagnostics::redact(c.text, c.literals), c.expected) << c.text;
}

TEST(CrashDiagnostics, MasksThisUsersHomeAndLoginName) {
    // This home matches none of the general path patterns, so only the identity can mask it. The
    // login name ignores case but must be a whole word, which is why "bobbysox" stays.
    const CrashDiagnostics::UserIdentity user{"/data/people/Bob", "bobby"};
    EXPECT_EQ(CrashDiagnostics::redact("opened /data/people/Bob/x for Bobby in bobbysox", {}, user),
              "opened [REDACTED]/x for [REDACTED] in bobbysox");
    // A one-letter login name masks nothing.
    EXPECT_EQ(CrashDiagnostics::redact("a b", {}, {"", "a"}), "a b");
}

TEST(CrashDiagnostics, BuildsTheReport) {
    // An excerpt of nothing but whitespace counts as no excerpt, the same as nullopt below.
    const auto none = CrashDiagnostics::buildReport("2.1", "40", "Debian GNU/Linux 12 (bookworm), kernel 6.1.0",
                                                    "x86_64", std::string(" \n "), {"x"});
    EXPECT_EQ(none.redactedSummary, "No crash excerpt attached.");
    EXPECT_EQ(CrashDiagnostics::buildReport("1", "1", "s", "a", std::nullopt, {}).redactedSummary,
              "No crash excerpt attached.");

    const auto report = CrashDiagnostics::buildReport("2.1", "40", "Debian GNU/Linux 12 (bookworm), kernel 6.1.0",
                                                      "x86_64", std::string("  Ring Work failed\n"), {"Work"});
    // Blank space around real text is kept, not trimmed.
    EXPECT_EQ(report.redactedSummary, "  Ring [REDACTED] failed\n");
    const std::string text = report.formattedText();
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this header.
    EXPECT_EQ(text.rfind("Orvane Redacted Diagnostic Report\nApp: Orvane 2.1 (40)\n"
                         "Linux: Debian GNU/Linux 12 (bookworm), kernel 6.1.0\nArchitecture: x86_64\n\nNotes:\n"
                         "- Zero telemetry: generated only when you explicitly request it.\n- Redacted: ",
                         0),
              0u);
    EXPECT_TRUE(text.ends_with("\n\n  Ring [REDACTED] failed\n"));
}

} // namespace
} // namespace orvane
