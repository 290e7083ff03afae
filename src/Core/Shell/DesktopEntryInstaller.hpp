#pragma once

#include "Platform/FileSystem.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Puts the program into the desktop's application menu and the session's autostart list, and takes it out again.
// Runs only when the user asks for it on the command line; nothing installs these silently.
class DesktopEntryInstaller {
public:
    static constexpr std::string_view kFileName = "app.orvane.Orvane.desktop";

    struct Folders {
        std::filesystem::path applications; // $XDG_DATA_HOME/applications
        std::filesystem::path autostart;    // $XDG_CONFIG_HOME/autostart
    };

    // The folders by the XDG rules: a variable that is unset, empty or not absolute falls back to its default
    // under `home` (".local/share", ".config").
    static Folders folders(const std::optional<std::string>& dataHome, const std::optional<std::string>& configHome,
                           const std::filesystem::path& home);

    // `executable` is the absolute path of the program the entries start.
    DesktopEntryInstaller(FileSystem& files, Folders folders, std::filesystem::path executable);

    // Writes both entries. Empty on success, else what went wrong, in a sentence for the user.
    std::string install();
    // Removes both entries; a missing one is not an error.
    std::string remove();

    // The autostart entry alone: the program's "Open at login". Same results as above.
    std::string installAutostart();
    std::string removeAutostart();
    bool hasAutostart() const { return files_.exists(autostartEntryPath()); }

    std::filesystem::path applicationEntryPath() const { return folders_.applications / kFileName; }
    std::filesystem::path autostartEntryPath() const { return folders_.autostart / kFileName; }

    // The text of each entry.
    std::string applicationEntry() const;
    std::string autostartEntry() const;

    // One argument of an Exec line: quoted when it holds a character the line reserves, with the escapes both
    // the Exec quoting and the entry's string value need, so the desktop hands the program exactly `argument`.
    static std::string execArgument(std::string_view argument);

private:
    // The program, and the files to open when `withFiles`.
    std::string execLine(bool withFiles) const;
    std::string entry(bool autostart) const;
    std::string write(const std::filesystem::path& path, const std::string& text);
    std::string removeIfPresent(const std::filesystem::path& path);

    FileSystem& files_;
    Folders folders_;
    std::filesystem::path executable_;
};

} // namespace orvane
