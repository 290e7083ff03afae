#include "Platform/Linux/Desktop/FreedesktopTrash.hpp"

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace orvane::linux_platform {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kInfoSuffix = ".trashinfo";

// A real folder, not a link: a trash folder that links elsewhere would have us delete what it points to.
bool isRealFolder(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::directory;
}

// Removes one item (a folder with everything in it; a link, never what it points to). False when something of it
// is left.
bool removeItem(const fs::path& path) {
    std::error_code error;
    fs::remove_all(path, error);
    return !error && !fs::exists(fs::symlink_status(path, error));
}

// The folder's entries, listed before any of them is removed.
std::vector<fs::path> entries(const fs::path& folder) {
    std::vector<fs::path> list;
    if (!isRealFolder(folder)) return list;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) list.push_back(entry.path());
    return list;
}

} // namespace

FreedesktopTrash::FreedesktopTrash() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && fs::path(dataHome).is_absolute()) {
        folder_ = fs::path(dataHome) / "Trash";
    } else {
        const char* home = std::getenv("HOME");
        folder_ = fs::path(home ? home : "") / ".local" / "share" / "Trash";
    }
}

std::optional<std::string> FreedesktopTrash::empty() {
    std::error_code error;
    // No trash yet: nothing was ever deleted.
    if (!fs::exists(fs::symlink_status(folder_, error))) return std::nullopt;
    if (!isRealFolder(folder_)) return folder_.string() + " is not a folder";
    const fs::path files = folder_ / "files";
    const fs::path info = folder_ / "info";
    for (const auto& part : {files, info}) {
        if (fs::exists(fs::symlink_status(part, error)) && !isRealFolder(part)) return part.string() + " is not a folder";
    }

    int failures = 0;
    for (const auto& entry : entries(info)) {
        const std::string name = entry.filename().string();
        if (!name.ends_with(kInfoSuffix)) continue;
        const fs::path item = files / name.substr(0, name.size() - kInfoSuffix.size());
        if (fs::exists(fs::symlink_status(item, error)) && !removeItem(item)) {
            ++failures;
            continue; // the entry stays with the item it describes
        }
        if (!removeItem(entry)) ++failures;
    }
    // Items without an entry, and entries left by other programs.
    for (const auto& part : {files, info}) {
        for (const auto& entry : entries(part)) {
            if (!removeItem(entry)) ++failures;
        }
    }
    const fs::path sizes = folder_ / "directorysizes";
    if (fs::exists(fs::symlink_status(sizes, error)) && !removeItem(sizes)) ++failures;

    if (failures == 0) return std::nullopt;
    return failures == 1 ? std::string("1 item couldn't be deleted")
                         : std::to_string(failures) + " items couldn't be deleted";
}

} // namespace orvane::linux_platform
