#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The parts of an absolute URL reference (scheme ":" hier-part) that the link check needs. Parsing is strict about
// structure (scheme syntax, authority, port, percent escapes, characters no URL may hold) and accepts non-ASCII
// characters as internationalized addresses do.
struct UrlReference {
    std::string scheme;
    // The host of an authority ("//host"), without brackets, user or port; nothing when there is no authority.
    std::optional<std::string> host;

    static std::optional<UrlReference> parse(std::string_view text);
};

} // namespace orvane
