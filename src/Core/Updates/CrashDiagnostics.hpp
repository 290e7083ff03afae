#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The plain-text summary a user can copy and send by hand when asking for help. Nothing is sent by the program;
// everything that could identify the user is masked before the text leaves here.
struct CrashDiagnostics {
    struct Report {
        std::string appVersion;
        std::string buildNumber;
        // The operating system as the user would name it: distribution and kernel.
        std::string systemVersion;
        std::string architecture;
        std::string redactedSummary;

        bool operator==(const Report&) const = default;

        std::string formattedText() const;
    };

    // Paths and names of the user that the report masks besides the caller's literals.
    struct UserIdentity {
        std::string homeFolder;
        std::string loginName;
    };

    static Report buildReport(const std::string& appVersion, const std::string& buildNumber,
                              const std::string& systemVersion, const std::string& architecture,
                              const std::optional<std::string>& rawExcerpt,
                              const std::vector<std::string>& redactStrings, const UserIdentity& user = {});

    // Masks the literals (longest first, ignoring case), home folders, key-shaped tokens, e-mail and web addresses.
    static std::string redact(const std::string& text, const std::vector<std::string>& sensitiveLiterals,
                              const UserIdentity& user = {});

    // Web addresses on these hosts stay readable.
    static constexpr const char* ownWebHost = "orvane.app";
    static constexpr const char* ownDownloadHost = "download.orvane.app";
};

} // namespace orvane
