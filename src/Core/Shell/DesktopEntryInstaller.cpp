#include "Core/Shell/DesktopEntryInstaller.hpp"

#include "Core/Shell/RingPackMimeType.hpp"

#include <algorithm>

namespace orvane {

namespace {

std::filesystem::path xdgFolder(const std::optional<std::string>& value, const std::filesystem::path& fallback) {
    if (value && !value->empty() && value->front() == '/') return *value;
    return fallback;
}

std::vector<std::filesystem::path> xdgFolders(const std::optional<std::string>& value) {
    std::vector<std::filesystem::path> folders;
    const std::string list = value && !value->empty() ? *value : "/usr/local/share:/usr/share";
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::string folder = list.substr(start, end - start);
        if (folder.starts_with('/')) folders.emplace_back(folder);
        start = end + 1;
    }
    return folders;
}

} // namespace

DesktopEntryInstaller::Folders DesktopEntryInstaller::folders(const std::optional<std::string>& dataHome,
                                                              const std::optional<std::string>& configHome,
                                                              const std::filesystem::path& home,
                                                              const std::optional<std::string>& dataDirs) {
    const auto data = xdgFolder(dataHome, home / ".local/share");
    Folders result{data / "applications", xdgFolder(configHome, home / ".config") / "autostart", {}, data / "mime"};
    for (const auto& folder : xdgFolders(dataDirs)) result.installedApplications.push_back(folder / "applications");
    return result;
}

DesktopEntryInstaller::DesktopEntryInstaller(FileSystem& files, Folders folders, std::filesystem::path executable,
                                             std::string refusal)
    : files_(files), folders_(std::move(folders)), executable_(std::move(executable)), refusal_(std::move(refusal)) {}

std::string DesktopEntryInstaller::execArgument(std::string_view argument) {
    constexpr std::string_view reserved = " \"'\\><~|&;$*?#()`";
    // Control characters never stand bare: tab and newline split arguments, and a desktop trims carriage return,
    // vertical tab and form feed from the ends of the line.
    const bool quoted = std::any_of(argument.begin(), argument.end(), [&](char c) {
        return reserved.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    std::string result = quoted ? "\"" : "";
    for (const char c : argument) {
        // Inside quotes, these four are escaped with a backslash; the entry's own string escaping then doubles
        // every backslash. A backslash always makes the argument quoted.
        if (c == '"' || c == '`' || c == '$') {
            result += "\\\\";
            result += c;
        } else if (c == '\\') {
            result += "\\\\\\\\";
        } else if (c == '%') {
            result += "%%"; // field codes start with '%'
        } else if (c == '\n') {
            result += "\\n";
        } else if (c == '\t') {
            result += "\\t";
        } else if (c == '\r') {
            result += "\\r";
        } else {
            result += c;
        }
    }
    if (quoted) result += '"';
    return result;
}

std::string DesktopEntryInstaller::execLine(const std::filesystem::path& program, bool withFiles) {
    const std::string path = program.string();
    // GIO looks the program up by the line's first word as written, before it turns "%%" back into "%", and refuses
    // the entry when nothing is there. A path with a per cent sign is started through `nice -n 0`, which GIO finds
    // and which leaves the priority as it is and runs its operand as the program, whatever the operand holds (env
    // would take a path with "=" in it for a variable to set).
    std::string line = path.find('%') == std::string::npos ? "" : "nice -n 0 ";
    line += execArgument(path);
    if (withFiles) line += " %F";
    return line;
}

std::string DesktopEntryInstaller::entry(bool autostart) const {
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Orvane\n"
                       "Comment=A Ring of actions and dials at the pointer\n"
                       "Exec=" + execLine(executable_, !autostart) + "\n"
                       "Icon=app.orvane.Orvane\n"
                       "Terminal=false\n"
                       "Categories=Utility;\n";
    // The menu's entry opens Ring packs; the session starts the program without files.
    if (!autostart) text += "MimeType=" + std::string(kRingPackType) + ";\n";
    text += "StartupNotify=false\n";
    if (autostart) text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

std::string DesktopEntryInstaller::applicationEntry() const { return entry(false); }
std::string DesktopEntryInstaller::autostartEntry() const { return entry(true); }

std::string DesktopEntryInstaller::write(const std::filesystem::path& path, const std::string& text) {
    auto result = files_.createDirectories(path.parent_path());
    if (result.ok()) result = files_.writeAtomically(path, text, FileSystem::Access::shared);
    return result.ok() ? std::string() : "Could not write " + path.string() + ": " + result.error;
}

std::string DesktopEntryInstaller::removeIfPresent(const std::filesystem::path& path) {
    if (!files_.exists(path)) return {};
    const auto result = files_.remove(path);
    return result.ok() ? std::string() : "Could not remove " + path.string() + ": " + result.error;
}

std::optional<std::filesystem::path> DesktopEntryInstaller::installedEntryPath() const {
    for (const auto& folder : folders_.installedApplications) {
        const auto path = folder / kFileName;
        // The user's own folder may be listed among the data folders too; its entry is no installed copy's.
        if (path != applicationEntryPath() && files_.exists(path)) return path;
    }
    return std::nullopt;
}

std::filesystem::path DesktopEntryInstaller::mimePackagePath() const {
    if (folders_.mime.empty()) return {};
    return folders_.mime / "packages" / (std::string(kFileName.substr(0, kFileName.rfind('.'))) + ".xml");
}

std::string DesktopEntryInstaller::install() {
    if (!refusal_.empty()) return refusal_;
    if (installedEntryPath()) return removeOwnMenuEntry();
    if (auto error = write(applicationEntryPath(), applicationEntry()); !error.empty()) return error;
    return mimePackagePath().empty() ? std::string() : write(mimePackagePath(), kRingPackMimePackage);
}

std::string DesktopEntryInstaller::remove() {
    if (auto error = removeOwnMenuEntry(); !error.empty()) return error;
    return removeAutostart();
}

std::string DesktopEntryInstaller::removeOwnMenuEntry() {
    if (auto error = removeIfPresent(applicationEntryPath()); !error.empty()) return error;
    return mimePackagePath().empty() ? std::string() : removeIfPresent(mimePackagePath());
}

std::string DesktopEntryInstaller::installAutostart() {
    if (!refusal_.empty()) return refusal_;
    return write(autostartEntryPath(), autostartEntry());
}

std::string DesktopEntryInstaller::removeAutostart() { return removeIfPresent(autostartEntryPath()); }

} // namespace orvane
