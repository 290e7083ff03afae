#include "Platform/Linux/Ownership/PathOwnership.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace orvane::linux_platform {
namespace {

// Why another user could change the entry `path` names (not following a link), or empty. `anyWriter`: whether
// anyone else who may write to it is too many, sticky bit or not.
std::string whyOthersChangeEntry(const std::filesystem::path& path, bool anyWriter) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return path.string() + " can't be read";
    if (info.st_uid != 0 && info.st_uid != ::geteuid()) return path.string() + " belongs to another user";
    // A link's own mode means nothing; where it leads is looked at on the resolved way.
    if (S_ISLNK(info.st_mode)) return {};
    const bool groupWrites = (info.st_mode & S_IWGRP) != 0 && info.st_gid != 0 && info.st_gid != ::getegid();
    const bool othersWrite = (info.st_mode & S_IWOTH) != 0 || groupWrites;
    if (othersWrite && (anyWriter || (info.st_mode & S_ISVTX) == 0)) return "other users can change " + path.string();
    return {};
}

// The entry and every folder above it, the entry judged strictly.
std::string whyOthersChangeWay(const std::filesystem::path& entry, StickyFolders sticky) {
    for (auto path = entry;; path = path.parent_path()) {
        if (auto reason = whyOthersChangeEntry(path, path == entry || sticky == StickyFolders::refused);
            !reason.empty()) {
            return reason;
        }
        if (path == path.parent_path()) return {};
    }
}

} // namespace

std::string whyOthersCanChange(const std::filesystem::path& path, StickyFolders sticky) {
    std::error_code error;
    // Without a trailing separator, so that each parent is the folder above.
    auto written = (std::filesystem::absolute(path, error).lexically_normal() / "").parent_path();
    if (error) return path.string() + " can't be read";
    // What is not there yet is made in the last folder on the way that is.
    struct stat info {};
    while (::lstat(written.c_str(), &info) != 0 && errno == ENOENT && written != written.parent_path()) {
        written = written.parent_path();
    }
    if (auto reason = whyOthersChangeWay(written, sticky); !reason.empty()) return reason;
    const auto resolved = std::filesystem::canonical(written, error);
    if (error) return written.string() + " can't be read";
    return resolved == written ? std::string() : whyOthersChangeWay(resolved, sticky);
}

} // namespace orvane::linux_platform
