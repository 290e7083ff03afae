#pragma once

#include <filesystem>
#include <string>

namespace orvane {

// Opening links and folders with the user's default apps. Each link or path is handed over as one argument,
// never as part of a command line. Main thread only.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;

    // An existing directory (links followed): the only kind of path openFolder() accepts.
    virtual bool isFolder(const std::filesystem::path& path) const = 0;
    // Shows the folder in the file manager. Refuses anything that is not a directory, so a file that would run
    // (a script, a launcher) is never handed to a default app. False when refused or no app opened it.
    virtual bool openFolder(const std::filesystem::path& path) = 0;
    // Whether some app is set up to open links of this kind (by the link's scheme).
    virtual bool canOpenLink(const std::string& link) const = 0;
    // Opens the link with the user's default app for its scheme; false when none took it.
    virtual bool openLink(const std::string& link) = 0;
};

} // namespace orvane
