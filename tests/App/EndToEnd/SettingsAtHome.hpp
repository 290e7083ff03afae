#pragma once

#include "Support/ChildProgram.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvane::testing {

// The program started on the X server at `display` with its settings window open, as a user whose home is `home`
// (made, with a runtime folder of the user's alone), its output in `home`/orvane.log; `more` is added to its
// environment, where it may name the buses and the desktop. Given `runBy`, that command is started in its place, with
// the program and its arguments last, to run it in its own process (exec) once ready.
inline std::unique_ptr<ChildProgram> startSettingsAtHome(const std::filesystem::path& home, const std::string& display,
                                                         std::map<std::string, std::string> more,
                                                         std::vector<std::string> runBy = {}) {
    std::filesystem::create_directories(home / "runtime");
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    more.insert({{"DISPLAY", display},
                 {"QT_QPA_PLATFORM", "xcb"},
                 {"HOME", home.string()},
                 {"XDG_CONFIG_HOME", (home / "config").string()},
                 {"XDG_DATA_HOME", (home / "data").string()},
                 {"XDG_RUNTIME_DIR", (home / "runtime").string()}});
    runBy.insert(runBy.end(), {ORVANE_PROGRAM, "--settings", "general"});
    const std::string program = runBy.front();
    runBy.erase(runBy.begin());
    return std::make_unique<ChildProgram>(program, runBy, more, home / "orvane.log");
}

} // namespace orvane::testing
