#pragma once

#include "App/Shell/SingleInstance.hpp"
#include "Core/Shell/LaunchArguments.hpp"
#include "Platform/FileSystem.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace orvane {

// The first step of a start, before any service runs: read the command line, set up the desktop entries when the
// user asked for that, and hand what the start asks (a window, files) over to a program that already runs in this
// session.
class Launch {
public:
    explicit Launch(std::shared_ptr<Scheduler> scheduler);

    // An exit code when the command line asks only for the usage text or the version (0), printed here, or holds
    // an option that is none of ours nor Qt's (2). Runs before the Qt application exists: no display is needed.
    static std::optional<int> answerWithoutStarting(int argc, char** argv, std::string_view version);

    // An exit code when this process is done: the desktop set-up ran, or a running program took the arguments.
    // Reads the application's arguments, so the Qt application object must exist.
    std::optional<int> begin(FileSystem& files);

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
