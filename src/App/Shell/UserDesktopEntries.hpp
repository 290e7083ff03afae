#pragma once

#include "Core/Shell/DesktopEntryInstaller.hpp"

#include <filesystem>
#include <string>

namespace orvane {

// The program's entries in the user's own session: the application menu's and autostart's, in the XDG folders of
// the environment. They start the installed program when it is there, else the running one, and never a program
// that another user could swap for one of their own before the desktop starts it (a copy in /tmp, or in an image
// mounted there, is gone after the session and its path free for anyone).
class UserDesktopEntries {
public:
    // The installer for this user and this program: the copy `cmake --install` put where the build was configured
    // to go, else the running program.
    static DesktopEntryInstaller make(FileSystem& files);
    // The installer for this user, starting `installed` when it may be named, else `running`; refused, with the
    // reason `running` fails, when neither may.
    static DesktopEntryInstaller make(FileSystem& files, const std::filesystem::path& installed,
                                      const std::filesystem::path& running);

    // Empty when a desktop entry may start `program`: an executable regular file that, like every folder above it
    // (links resolved), belongs to this user or to root and only they can change. Else why not, in a sentence for
    // the user.
    static std::string problem(const std::filesystem::path& program);

    // Empty when the menu entry and the file type of `installer` go where no other user can change them, nor put
    // entries of their own beside them for the desktop to start: checked as the program's own place is. Else why
    // nothing is written there, in a sentence for the user.
    static std::string writingProblem(const DesktopEntryInstaller& installer);

    // Rebuilds the MIME database in `folder` from its packages, so file managers know the types a package there
    // declares; a folder that does not exist needs nothing. Empty on success, else why not, in a sentence for the
    // user; the tool is stopped when it has not finished within kMimeDatabaseSeconds.
    static std::string refreshMimeDatabase(const std::filesystem::path& folder);
    static constexpr int kMimeDatabaseSeconds = 10;

    // The program's own file, links resolved; empty when the system does not tell.
    static std::filesystem::path runningProgram();
};

} // namespace orvane
