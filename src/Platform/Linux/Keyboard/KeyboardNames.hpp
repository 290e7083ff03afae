#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::linux_platform {

// The rules, model, layout, variant and options names (RMLVO) that describe the user's keyboard. An empty field
// leaves the choice to the keymap compiler's own defaults (the XKB_DEFAULT_* environment, then "us").
struct KeyboardNames {
    std::string rules;
    std::string model;
    std::string layout;
    std::string variant;
    std::string options;

    bool operator==(const KeyboardNames&) const = default;

    // Reads XKBMODEL, XKBLAYOUT, XKBVARIANT and XKBOPTIONS from shell-style assignments, as in
    // /etc/default/keyboard or /etc/vconsole.conf. Other lines and comments are skipped.
    static KeyboardNames parse(std::string_view text);

    // The first of the given configuration files that can be read; all-empty names when none can.
    static KeyboardNames fromSystem(const std::vector<std::filesystem::path>& files = {"/etc/default/keyboard",
                                                                                      "/etc/vconsole.conf"});
};

} // namespace orvane::linux_platform
