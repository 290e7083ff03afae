#include "Platform/Linux/Ownership/PrivateFolder.hpp"

#include "Platform/Linux/Ownership/PathOwnership.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace orvane::linux_platform {

bool isOwnLink(int at, const char* name) {
    struct stat info {};
    return ::fstatat(at, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode) && info.st_uid == ::geteuid();
}

bool isOwnLink(const std::string& path) { return isOwnLink(AT_FDCWD, path.c_str()); }

namespace {

// The names in the folder open at `at`, but "." and "..". Takes `at` over.
std::vector<std::string> namesIn(int at) {
    std::vector<std::string> names;
    DIR* dir = ::fdopendir(at);
    if (!dir) {
        ::close(at);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

// Removes the folder `name` in the folder open at `at` when it is the one `info` describes, and holds only links of
// this user's whose names `inside` allows.
void removeFolderOfLinks(int at, const std::string& name, const struct stat& info,
                         const std::vector<std::string>& inside) {
    const int folder = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return;
    struct stat opened {};
    if (::fstat(folder, &opened) != 0 || opened.st_dev != info.st_dev || opened.st_ino != info.st_ino) {
        ::close(folder);
        return;
    }
    const int listed = ::dup(folder);
    const auto names = listed < 0 ? std::vector<std::string>{} : namesIn(listed);
    const bool onlyLinks = listed >= 0 && std::all_of(names.begin(), names.end(), [&](const std::string& entry) {
        return std::find(inside.begin(), inside.end(), entry) != inside.end() && isOwnLink(folder, entry.c_str());
    });
    if (onlyLinks) {
        for (const auto& entry : names) ::unlinkat(folder, entry.c_str(), 0);
        ::unlinkat(at, name.c_str(), AT_REMOVEDIR);
    }
    ::close(folder);
}

} // namespace

std::string preparePrivateFolder(const std::filesystem::path& folder) {
    // A folder where others may add entries lets them make this one first, or swap it once made.
    const auto parent = folder.parent_path();
    if (auto reason = whyOthersCanChange(parent, StickyFolders::allowed); !reason.empty()) {
        return folder.string() + " is not private to this user: " + reason;
    }
    std::error_code ignored;
    std::filesystem::create_directories(parent, ignored);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return "Could not create " + folder.string() + ": " + std::strerror(errno);
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) return "Could not read " + folder.string() + ": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        return folder.string() + " is not a folder private to this user";
    }
    return {};
}

std::filesystem::path usersHome() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "/";
    auto cleaned = std::filesystem::path(home).lexically_normal();
    // Without a trailing separator, as the toolkit writes it.
    if (cleaned.has_relative_path() && !cleaned.has_filename()) cleaned = cleaned.parent_path();
    return cleaned;
}

std::vector<std::filesystem::path> usersPrivateFolders(const std::filesystem::path& home) {
    std::vector<std::filesystem::path> folders;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') folders.push_back(std::filesystem::path(runtime) / "orvane");
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const auto cacheFolder = cache && cache[0] == '/' ? std::filesystem::path(cache) : home / ".cache";
    folders.push_back(cacheFolder / "orvane");
    return folders;
}

std::optional<std::filesystem::path> firstPrivateFolder(const std::vector<std::filesystem::path>& folders,
                                                        std::string& why,
                                                        const std::function<bool(const std::filesystem::path&)>& fits) {
    why.clear();
    for (const auto& folder : folders) {
        std::string reason = fits && !fits(folder) ? folder.string() + " has too long a name"
                                                   : preparePrivateFolder(folder);
        if (reason.empty()) return folder;
        why += (why.empty() ? "" : "; ") + reason;
    }
    if (folders.empty()) why = "there is no folder for it";
    return std::nullopt;
}

bool processHasEnded(pid_t pid) {
    // Not 0 nor negative: those name groups of processes.
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

void removeLeftBehind(const std::filesystem::path& folder,
                      const std::function<std::optional<pid_t>(std::string_view)>& leftBy,
                      const std::vector<std::string>& inside) {
    const int at = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (at < 0) return;
    const int listed = ::dup(at);
    for (const auto& name : listed < 0 ? std::vector<std::string>{} : namesIn(listed)) {
        const auto pid = leftBy(name);
        if (!pid || !processHasEnded(*pid)) continue;
        struct stat info {};
        if (::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != ::geteuid()) continue;
        if (S_ISLNK(info.st_mode)) {
            ::unlinkat(at, name.c_str(), 0);
        } else if (S_ISDIR(info.st_mode) && (info.st_mode & 07777) == 0700) {
            removeFolderOfLinks(at, name, info, inside);
        }
    }
    ::close(at);
}

} // namespace orvane::linux_platform
