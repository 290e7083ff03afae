#pragma once

#include "Platform/FileSystem.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Puts the program into the desktop's application menu, with the Ring pack file type it opens, and into the
// session's autostart list, and takes them out again. The menu entry is written only when the user asks for it on
// the command line, the autostart entry only through "Open at login"; nothing installs these silently.
class DesktopEntryInstaller {
public:
    static constexpr std::string_view kFileName = "app.orvane.Orvane.desktop";
    // The Ring pack file type, as packaging/app.orvane.Orvane.xml declares it.
    static constexpr std::string_view kRingPackType = "application/x-orvane-ring";

    struct Folders {
        std::filesystem::path applications; // $XDG_DATA_HOME/applications
        std::filesystem::path autostart;    // $XDG_CONFIG_HOME/autostart
        // Where an installed copy's entry lies: the applications folder of each of $XDG_DATA_DIRS.
        std::vector<std::filesystem::path> installedApplications = {};
        // The user's MIME database, $XDG_DATA_HOME/mime; empty to leave file types alone.
        std::filesystem::path mime = {};
    };

    // The folders by the XDG rules: a variable that is unset, empty or not absolute falls back to its default
    // under `home` (".local/share", ".config"); relative entries of the data folder list are skipped, and an empty
    // list is "/usr/local/share:/usr/share".
    static Folders folders(const std::optional<std::string>& dataHome, const std::optional<std::string>& configHome,
                           const std::filesystem::path& home, const std::optional<std::string>& dataDirs = {});

    // `executable` is the absolute path of the program the entries start. When `refusal` is not empty no entry may
    // start it: every install answers with that sentence and writes nothing.
    DesktopEntryInstaller(FileSystem& files, Folders folders, std::filesystem::path executable,
                          std::string refusal = {});

    // Writes the application-menu entry and registers the Ring pack type in the user's MIME database, unless an
    // installed copy's entry is there: the user's own would hide it under the same name, and the installed copy
    // brings the type. An earlier entry and type of the user's are then taken away. The MIME database's cache is
    // the caller's to refresh. Empty on success, else what went wrong, in a sentence for the user.
    std::string install();
    // Removes both entries and the user's registration of the Ring pack type; a missing one is not an error.
    std::string remove();

    // The autostart entry alone: the program's "Open at login". Same results as above.
    std::string installAutostart();
    std::string removeAutostart();
    bool hasAutostart() const { return files_.exists(autostartEntryPath()); }

    std::filesystem::path applicationEntryPath() const { return folders_.applications / kFileName; }
    std::filesystem::path autostartEntryPath() const { return folders_.autostart / kFileName; }
    // The user's MIME database, whose cache the caller refreshes after install() or remove(); empty without one.
    const std::filesystem::path& mimeFolder() const { return folders_.mime; }
    // Where the user's registration of the Ring pack type lies; empty without a MIME database.
    std::filesystem::path mimePackagePath() const;
    // The entry of an installed copy, the first in the data folders' order; none when there is none.
    std::optional<std::filesystem::path> installedEntryPath() const;
    // Why no entry may start the program; empty when entries may be written.
    const std::string& refusal() const { return refusal_; }

    // The text of each entry. The application entry is the one `cmake --install` installs, byte for byte
    // (packaging/app.orvane.Orvane.desktop.in).
    std::string applicationEntry() const;
    std::string autostartEntry() const;

    // One argument of an Exec line: quoted when it holds a character the line reserves, with the escapes both
    // the Exec quoting and the entry's string value need, so the desktop hands the program exactly `argument`.
    static std::string execArgument(std::string_view argument);
    // The Exec line that starts `program`, with the files to open when `withFiles`. packaging/DesktopEntryExec.cmake
    // writes the same line for the installed entry.
    static std::string execLine(const std::filesystem::path& program, bool withFiles);

private:
    std::string entry(bool autostart) const;
    std::string write(const std::filesystem::path& path, const std::string& text);
    std::string removeIfPresent(const std::filesystem::path& path);
    // The menu entry and the type it brings.
    std::string removeOwnMenuEntry();

    FileSystem& files_;
    Folders folders_;
    std::filesystem::path executable_;
    std::string refusal_;
};

} // namespace orvane
