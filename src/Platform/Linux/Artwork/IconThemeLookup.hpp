#pragma once

#include "Platform/FileSystem.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvane::linux_platform {

// Finds the file of a named icon the way the desktop's icon themes lay them out: the chosen theme, the themes it
// inherits, then "hicolor", each in every folder that holds themes; then the plain pixmap folders. In a theme, a
// folder made for the size asked wins, else the one nearest to it. Everything is reached through `files`, so a
// theme's index is read only when it is a regular file under the cap and only regular files are offered. Reads the
// disk: never on the main thread. One thread at a time (what it learns of each theme is kept).
class IconThemeLookup {
public:
    struct Places {
        std::string theme;                          // the desktop's icon theme; may be empty
        std::vector<std::filesystem::path> themes;  // folders that hold themes (~/.local/share/icons, …)
        std::vector<std::filesystem::path> pixmaps; // folders of loose icons (/usr/share/pixmaps)
    };

    // A theme's index is a few kilobytes; anything far larger is not one.
    static constexpr std::size_t maximumIndexBytes = 256 * 1024;

    IconThemeLookup(std::shared_ptr<FileSystem> files, Places places);

    // The file of the icon `name` that best fits `pixels`; none when no theme has one. `name` is a bare icon name:
    // one with a slash or that is "." or ".." is refused.
    std::optional<std::filesystem::path> find(const std::string& name, int pixels);

private:
    // One folder of a theme, as its index describes it.
    struct Folder {
        std::filesystem::path path; // where it is on disk
        enum class Type { fixed, scalable, threshold } type = Type::threshold;
        int size = 0, minimum = 0, maximum = 0, threshold = 2, scale = 1;
        // How far its icons are from `pixels`; 0 when they are made for it.
        int distance(int pixels) const;
    };
    struct Theme {
        std::vector<Folder> folders; // that exist, in the index's order
        std::vector<std::string> parents;
    };

    const Theme& theme(const std::string& name);
    std::optional<std::filesystem::path> findIn(const Theme& theme, const std::string& name, int pixels);
    bool isFile(const std::filesystem::path& path) { return files_->isRegularFile(path); }

    std::shared_ptr<FileSystem> files_;
    Places places_;
    std::map<std::string, Theme> themes_;
};

} // namespace orvane::linux_platform
