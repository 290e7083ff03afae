#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The desktop's clipboard (the one Ctrl+C and Ctrl+V use). Main thread only.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Grows by at least one whenever another content takes the clipboard.
    virtual std::int64_t changeCount() const = 0;
    // The names of the formats the content is offered in; empty when the clipboard is empty.
    virtual std::vector<std::string> types() const = 0;
    // The app that says it put the content there ("org.nspasteboard.source"); empty when it does not say.
    virtual std::string source() const = 0;
    // The content is marked as a secret by the program that copied it (a password manager's password).
    virtual bool isMarkedSecret() const = 0;
    // The content as plain text; none when it has no text form.
    virtual std::optional<std::string> plainText() const = 0;
    // Replaces the whole content with this plain text only; false when the clipboard could not be taken.
    virtual bool writePlainText(const std::string& text) = 0;
};

} // namespace orvane
