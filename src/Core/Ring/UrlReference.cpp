/*
 * Splits an absolute URL into scheme and host and rejects malformed text. parse() checks the
 * scheme and then the characters of the whole text before it cuts out the authority, so the later
 * steps deal only with delimiters, brackets and the port. User info and port are not returned, and
 * the scheme keeps the letter case it was written in.
 */
#include "Core/Ring/UrlReference.hpp"

#include <algorithm>

namespace orvane {
namespace {

bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Controls, space and the ASCII characters that may appear nowhere in a URL, escaped or not.
bool isForbidden(char c) {
    // Where char is signed, bytes of non-ASCII characters are negative and would count as controls
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return true;
    return std::string_view("\"<>\\^`{|}").find(c) != std::string_view::npos;
}

bool wellFormedCharacters(std::string_view text) {
    bool inFragment = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isForbidden(c)) return false;
        // Both digits must lie inside the text: "%4" at the end fails, "%41" passes.
        if (c == '%' && (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))) return false;
        if (c == '#') {
            if (inFragment) return false;
            inFragment = true;
        }
    }
    return true;
}

} // namespace

std::optional<UrlReference> UrlReference::parse(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0])) return std::nullopt;
    const auto scheme = text.substr(0, colon);
    const bool schemeOk = std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
    });
    if (!schemeOk || !wellFormedCharacters(text)) return std::nullopt;

    UrlReference url{std::string(scheme), std::nullopt};
    auto rest = text.substr(colon + 1);
    if (rest.substr(0, 2) != "//") {
        // Brackets belong only to an authority's IPv6 host.
        if (rest.find_first_of("[]") != std::string_view::npos) return std::nullopt;
        return url;
    }
    rest.remove_prefix(2);
    const auto authorityEnd = rest.find_first_of("/?#");
    auto authority = rest.substr(0, authorityEnd);
    // substr(npos) would throw, so a URL that ends with its authority gets an empty view.
    const auto afterAuthority = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    if (afterAuthority.find_first_of("[]") != std::string_view::npos) return std::nullopt;
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

    std::string_view host;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // For "[::1]:80" the bracket closes at index 4, which gives the host "::1" and leaves
        // ":80" as the tail.
        host = authority.substr(1, close - 1);
        const auto tail = authority.substr(close + 1);
        if (!tail.empty()) {
            if (tail.front() != ':') return std::nullopt;
            port = tail.substr(1);
        }
        if (host.empty()) return std::nullopt;
    } else {
        if (authority.find_first_of("[]") != std::string_view::npos) return std::nullopt;
        const auto portColon = authority.rfind(':');
        host = authority.substr(0, portColon);
        if (portColon != std::string_view::npos) port = authority.substr(portColon + 1);
    }
    // An empty port passes, so "host:" is accepted just as "host" is.
    if (!std::all_of(port.begin(), port.end(), isDigit)) return std::nullopt;
    url.host = std::string(host);
    return url;
}

} // namespace orvane
