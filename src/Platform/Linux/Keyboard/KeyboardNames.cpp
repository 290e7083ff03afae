/*
 * Fills the names from shell-style text: fromSystem reads a file whole and hands it to parse,
 * which goes line by line and cleans each value. When a key is assigned twice the last one wins,
 * and rules is left empty.
 */
#include "Platform/Linux/Keyboard/KeyboardNames.hpp"

#include <fstream>
#include <sstream>

namespace orvane::linux_platform {
namespace {

std::string_view stripped(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// A value written bare, in double quotes or in single quotes; a comment after a bare value ends it.
std::string unquoted(std::string_view value) {
    value = stripped(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) {
        const auto close = value.find(value.front(), 1);
        // The text starts at 1, so its length is close - 1: "us" in quotes closes at 3 and gives 2
        // characters. Without a closing quote the rest is taken.
        return std::string(value.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    // Only a # after a space starts a comment: us # x gives us, but us#x stays whole.
    if (const auto hash = value.find(" #"); hash != std::string_view::npos) value = stripped(value.substr(0, hash));
    return std::string(value);
}

} // namespace

KeyboardNames KeyboardNames::parse(std::string_view text) {
    KeyboardNames names;
    while (!text.empty()) {
        const auto end = text.find('\n');
        auto line = stripped(text.substr(0, end));
        // The last line may lack a newline; emptying the text then ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.substr(0, 7) == "export ") line = stripped(line.substr(7));
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const auto key = stripped(line.substr(0, equals));
        const auto value = unquoted(line.substr(equals + 1));
        if (key == "XKBMODEL") {
            names.model = value;
        } else if (key == "XKBLAYOUT") {
            names.layout = value;
        } else if (key == "XKBVARIANT") {
            names.variant = value;
        } else if (key == "XKBOPTIONS") {
            names.options = value;
        }
    }
    return names;
}

KeyboardNames KeyboardNames::fromSystem(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files) {
        std::ifstream in(file);
        if (!in) continue;
        std::stringstream content;
        content << in.rdbuf();
        // The first file that opens decides, even if it assigns none of the keys.
        return parse(content.str());
    }
    return {};
}

} // namespace orvane::linux_platform
