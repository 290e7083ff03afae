#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace orvane {

// Opening links and folders with the user's default apps. Each link or path is handed over as one argument,
// never as part of a command line. Main thread only.
class DesktopOpener {
public:
    // How a request ended, on the main thread: with nothing when an app took it, else why not.
    using Answer = std::function<void(const std::string& error)>;

    virtual ~DesktopOpener() = default;

    // An existing directory (links followed): the only kind of path openFolder() accepts.
    virtual bool isFolder(const std::filesystem::path& path) const = 0;
    // Shows the folder in the file manager. Refuses anything that is not a directory, so a file that would run
    // (a script, a launcher) is never handed to a default app. False when refused at once; otherwise `answer` (when
    // given) runs once, when an app took the folder or did not: before this returns where that is known at once,
    // else later.
    virtual bool openFolder(const std::filesystem::path& path, Answer answer) = 0;
    // Whether some app is set up to open links of this kind (by the link's scheme).
    virtual bool canOpenLink(const std::string& link) const = 0;
    // Opens the link with the user's default app for its scheme; false when there is none, else answered as
    // openFolder() is.
    virtual bool openLink(const std::string& link, Answer answer) = 0;
};

} // namespace orvane
