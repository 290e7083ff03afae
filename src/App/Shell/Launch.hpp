#pragma once

#include "App/Shell/SingleInstance.hpp"
#include "Core/Shell/LaunchArguments.hpp"
#include "Platform/FileSystem.hpp"

#include <optional>

namespace orvane {

// The first step of a start, before any service runs: read the command line, set up the desktop entries when the
// user asked for that, and hand what the start asks (a window, files) over to a program that already runs in this
// session.
class Launch {
public:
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
    SingleInstance instance_{SingleInstance::defaultFolder()};
};

} // namespace orvane
