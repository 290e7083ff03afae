#pragma once

#include "Support/ChildProgram.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace orvane::testing {

// The program started on the X server at `display` with its settings window open, as a user whose home is `home`
// (made, with a runtime folder of the user's alone), its output in `home`/orvane.log; `more` is added to its
// environment, where it may name the buses and the desktop.
inline std::unique_ptr<ChildProgram> startSettingsAtHome(const std::filesystem::path& home, const std::string& display,
                                                         std::map<std::string, std::string> more) {
    std::filesystem::create_directories(home / "runtime");
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    more.insert({{"DISPLAY", display},
                 {"QT_QPA_PLATFORM", "xcb"},
                 {"HOME", home.string()},
                 {"XDG_CONFIG_HOME", (home / "config").string()},
                 {"XDG_DATA_HOME", (home / "data").string()},
                 {"XDG_RUNTIME_DIR", (home / "runtime").string()}});
    return std::make_unique<ChildProgram>(ORVANE_PROGRAM, std::vector<std::string>{"--settings", "general"}, more,
                                          home / "orvane.log");
}

} // namespace orvane::testing
