#pragma once

#include "App/Shell/SingleInstance.hpp"
#include "Core/Shell/LaunchArguments.hpp"
#include "Platform/FileSystem.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace orvane {

// The first steps of a start, before any service runs: read the command line, answer what needs no window (the
// usage text, the version, the desktop-entry set-up), make sure there is a display to show on, and hand what the
// start asks (a window, files) over to a program that already runs for this user on the same display.
class Launch {
public:
    // `dataFolder` is the folder of the user's data the program works on: a start never runs beside a program on it
    // that it cannot hand its arguments to. Through `files` the one-program check finds free names for what it sets
    // aside there.
    Launch(std::shared_ptr<Scheduler> scheduler, std::filesystem::path dataFolder, FileSystem& files);

    // An exit code when this process is done before the Qt application exists, so without needing a display: the
    // usage text or the version was printed (0), an option is none of ours nor Qt's (2), the desktop set-up ran (0,
    // or 1 when it failed), or Qt would have no X display to open (1, with a line naming DISPLAY). Otherwise
    // DISPLAY names the display Qt opens, a `-display` option included, so every X connection of the program and
    // the apps it starts use that one.
    static std::optional<int> answerWithoutStarting(int argc, char** argv, std::string_view version, FileSystem& files);

    // An exit code when this process is done: a program already running for this user on this display took the
    // arguments. Reads the application's arguments, so the Qt application object must exist.
    std::optional<int> begin();

    const LaunchArguments& arguments() const { return arguments_; }
    // The command line after the program name, as given.
    const std::vector<std::string>& rawArguments() const { return raw_; }
    // The running program's end: later starts' arguments arrive through its `onArguments`.
    SingleInstance& instance() { return instance_; }

private:
    LaunchArguments arguments_;
    std::vector<std::string> raw_;
    SingleInstance instance_;
};

} // namespace orvane
