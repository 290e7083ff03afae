#include "Platform/Linux/LinuxFileSystem.hpp"

#include "Platform/Linux/Ownership/PathOwnership.hpp"

#include "Base/Support/Log.hpp"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace orvane::linux_platform {
namespace {

// Temporary files of atomic writes: "." + the file's name + this + six random letters and digits.
constexpr std::string_view kTemporaryMark = ".orvane-tmp-";
constexpr std::string_view kSuffixAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kSuffixLength = 6;

// Six characters for a temporary file's name, from the kernel's random bytes, so another user of a shared folder
// cannot guess the name and put something there first.
// 0, or the error that left no random bytes.
int randomSuffix(std::string& suffix) {
    unsigned char bytes[kSuffixLength] = {};
    for (std::size_t got = 0; got < sizeof bytes;) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno != EINTR) return errno;
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    suffix.assign(sizeof bytes, ' ');
    for (std::size_t i = 0; i < suffix.size(); ++i) suffix[i] = kSuffixAlphabet[bytes[i] % kSuffixAlphabet.size()];
    return 0;
}

// The system's words for an error, except that a directory is a folder in everything this program tells the user.
std::string errorText(int error) {
    if (error == EISDIR) return "Is a folder";
    return std::strerror(error);
}

// Closes the descriptor on every path out; close() reports late write errors, so a write asks for its result.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    // 0, or the error of close().
    int closeNow() {
        const int result = ::close(std::exchange(fd, -1));
        return result == 0 ? 0 : errno;
    }
};

std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
}

// 0, or the error that kept the folder's entries from reaching the disk.
int syncFolder(const std::filesystem::path& folder) {
    FileDescriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) return errno;
    if (::fsync(dir.fd) != 0) return errno;
    return dir.closeNow();
}

// Writes all of `data`; 0 or the error.
int writeAll(int fd, std::string_view data) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

// An open descriptor for reading a regular file, or the status that says why there is none. O_NONBLOCK keeps a
// pipe from blocking the open; only a regular file is read.
FileRead openForReading(const std::filesystem::path& path, FileDescriptor& file) {
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file.fd < 0) {
        const int error = errno;
        if (error == ENOENT) return {FileRead::Status::notFound, "", ""};
        return {FileRead::Status::unreadable, "", errorText(error)};
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return {FileRead::Status::unreadable, "", errorText(errno)};
    if (S_ISDIR(info.st_mode)) return {FileRead::Status::unreadable, "", errorText(EISDIR)};
    if (!S_ISREG(info.st_mode)) return {FileRead::Status::unreadable, "", "Not a regular file"};
    return {FileRead::Status::ok, "", ""};
}

// What a link whose file can't be copied leaves behind when it goes: the user's regular file or another user's,
// which stay where they are, or nothing (a folder, a pipe, a device, nothing at all, or what the user can't reach).
KeepResult behindLink(const std::filesystem::path& link, uid_t user, std::string error) {
    struct stat info {};
    if (::stat(link.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return KeepResult::nothing();
    return info.st_uid == user ? KeepResult::leftBehindLink(std::move(error)) : KeepResult::othersFile();
}

// A copy of the regular file at `from` (links followed) made as `to`, created exclusively and synced; nothing is left
// at `to` when it fails. When `from` is a link of `linkUser`'s, a source that can't be copied (unreadable, not a
// regular file, more than `limit` bytes) stays where the link leads, as the link's going loses nothing of it, and
// another user's file is not copied at all; otherwise a source that can't be copied is a failure.
KeepResult copyExclusively(const std::filesystem::path& from, const std::filesystem::path& to, std::size_t limit,
                           std::optional<uid_t> linkUser) {
    const auto unusableSource = [&](std::string error) {
        return linkUser ? behindLink(from, *linkUser, std::move(error)) : KeepResult::failure(std::move(error));
    };
    FileDescriptor source;
    if (const auto opened = openForReading(from, source); !opened.ok()) {
        // Why the source cannot be copied, in the same words a read of it gives.
        return unusableSource(opened.status == FileRead::Status::notFound ? errorText(ENOENT) : opened.error);
    }
    const auto tooLarge = "it's larger than " + megabytes(limit);
    struct stat info {};
    if (::fstat(source.fd, &info) != 0) return unusableSource(errorText(errno));
    // Told by the file that was opened, so no file swapped in behind the link is read.
    if (linkUser && info.st_uid != *linkUser) return KeepResult::othersFile();
    if (static_cast<std::uintmax_t>(info.st_size) > limit) return unusableSource(tooLarge);
    FileDescriptor target{::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (target.fd < 0) return KeepResult::failure(errorText(errno));
    const auto fail = [&](KeepResult result) {
        ::unlink(to.c_str());
        return result;
    };
    std::size_t copied = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(source.fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(unusableSource(errorText(errno)));
        }
        copied += static_cast<std::size_t>(n);
        // Grown since it was measured: the bound holds for what is read, not only for what the size said.
        if (copied > limit) return fail(unusableSource(tooLarge));
        if (const int error = writeAll(target.fd, std::string_view(buffer, static_cast<std::size_t>(n)))) {
            return fail(KeepResult::failure(errorText(error)));
        }
    }
    if (::fsync(target.fd) != 0) return fail(KeepResult::failure(errorText(errno)));
    if (const int error = target.closeNow(); error != 0) return fail(KeepResult::failure(errorText(error)));
    return KeepResult::kept();
}

// Whether `entry` is a name an atomic write of file `of` gives its temporary file: "." + `of` + the mark + six of
// the characters randomSuffix draws.
bool isTemporaryName(std::string_view entry, std::string_view of) {
    const auto suffix = 1 + of.size() + kTemporaryMark.size();
    return entry.size() == suffix + kSuffixLength && entry.front() == '.' && entry.substr(1, of.size()) == of &&
           entry.substr(1 + of.size(), kTemporaryMark.size()) == kTemporaryMark &&
           entry.substr(suffix).find_first_not_of(kSuffixAlphabet) == std::string_view::npos;
}

// Removes from `folder` the regular files of `user`'s whose names `ours` accepts, and logs each; an entry that is a
// link is never followed nor removed. A temporary file of a write has that one name only: a file with more is a
// further name of a file the user keeps elsewhere, which the name merely happens to fit.
template <class Ours>
void removeOwnFiles(const std::filesystem::path& folder, uid_t user, const Ours& ours) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!ours(std::string_view(entry->d_name))) continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == user && info.st_nlink == 1 && ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) {
            logLine("Orvane: removed " + (folder / entry->d_name).string() + ", left behind by a save that was cut off");
        }
    }
    ::closedir(dir);
}

} // namespace

LinuxFileSystem::LinuxFileSystem(uid_t user) : user_(user) {}

std::optional<std::filesystem::path> LinuxFileSystem::linkedFile(const std::filesystem::path& path) {
    auto current = path;
    // As many links in a row as the system itself follows.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) return std::nullopt;
        if (S_ISREG(info.st_mode)) {
            std::error_code error;
            auto file = std::filesystem::canonical(current, error);
            if (error || hop == 0 || info.st_uid != user_ ||
                !whyOthersCanChange(file, StickyFolders::allowed).empty()) {
                return std::nullopt;
            }
            return file;
        }
        // The link's own way and where it leads: only the user and root can change either.
        if (!S_ISLNK(info.st_mode) || info.st_uid != user_ ||
            !whyOthersCanChange(current, StickyFolders::allowed).empty()) {
            return std::nullopt;
        }
        std::error_code error;
        const auto target = std::filesystem::read_symlink(current, error);
        if (error) return std::nullopt;
        current = folderOf(current) / target; // an absolute target stays as it is
    }
    return std::nullopt;
}

FileSystem::DataFileWrite LinuxFileSystem::writeDataFile(const std::filesystem::path& path, std::string_view data) {
    struct stat info {};
    const bool ownLink = ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && info.st_uid == user_;
    if (!ownLink) return {writeAtomically(path, data), std::nullopt};
    if (const auto target = linkedFile(path)) return {writeAtomically(*target, data), std::nullopt};
    auto link = linkAt(path); // read before the write replaces it
    auto result = writeAtomically(path, data);
    if (!result.ok()) link.reset();
    return {std::move(result), std::move(link)};
}

std::optional<FileLink> LinuxFileSystem::linkAt(const std::filesystem::path& path) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(path, error);
    if (error) return std::nullopt;
    // Where the user would look for it: a relative target is taken from the link's real folder.
    auto folder = std::filesystem::weakly_canonical(folderOf(path), error);
    if (error) folder = folderOf(path);
    FileLink link{(folder / target).lexically_normal(), FileLink::Leads::nowhere};
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        link.leads = S_ISREG(info.st_mode) ? FileLink::Leads::file : FileLink::Leads::other;
    } else if (errno != ENOENT && errno != ENOTDIR) {
        link.leads = FileLink::Leads::other; // there, but out of reach
    }
    return link;
}

FileRead LinuxFileSystem::read(const std::filesystem::path& path) {
    return readPrefix(path, std::numeric_limits<std::size_t>::max());
}

bool LinuxFileSystem::isRegularFile(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

FileRead LinuxFileSystem::readPrefix(const std::filesystem::path& path, std::size_t limit) {
    FileDescriptor file;
    if (auto opened = openForReading(path, file); !opened.ok()) return opened;
    std::string data;
    char buffer[65536];
    while (data.size() < limit) {
        const ssize_t n = ::read(file.fd, buffer, std::min(sizeof buffer, limit - data.size()));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return {FileRead::Status::unreadable, "", errorText(errno)};
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return {FileRead::Status::ok, std::move(data), ""};
}

FileResult LinuxFileSystem::writeAtomically(const std::filesystem::path& path, std::string_view data,
                                            Access access) {
    // The rename below replaces whatever has the name, a link included, and never follows one. A link another user
    // made (say, in a shared folder) is not the user's to replace: refused, with a reason the user can act on.
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode) && existing.st_uid != user_) {
        return FileResult::failure("“" + path.filename().string() +
                                   "” is a link that belongs to another user, so Orvane leaves it alone");
    }
    const auto folder = folderOf(path);
    const auto prefix = (folder / ("." + path.filename().string() + std::string(kTemporaryMark))).string();
    // A shared file gets the umask's say through open(); a private one is made 0600 below, whatever the umask.
    const mode_t mode = access == Access::shared ? 0666 : 0600;
    std::string temp;
    FileDescriptor file;
    for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
        std::string suffix;
        if (const int error = randomSuffix(suffix); error != 0) return FileResult::failure(errorText(error));
        temp = prefix + suffix;
        // A new file only: never one that exists, nor a link that points anywhere.
        file.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (file.fd < 0 && errno != EEXIST) return FileResult::failure(errorText(errno));
    }
    if (file.fd < 0) return FileResult::failure(errorText(EEXIST));
    const auto fail = [&](int error) {
        ::unlink(temp.c_str());
        return FileResult::failure(errorText(error));
    };
    if (access == Access::privateToUser && ::fchmod(file.fd, 0600) != 0) return fail(errno);
    if (const int error = writeAll(file.fd, data); error != 0) return fail(error);
    if (::fsync(file.fd) != 0) return fail(errno);
    if (const int error = file.closeNow(); error != 0) return fail(error);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
    // The rename itself must be durable before the write counts as done.
    if (const int error = syncFolder(folder); error != 0) return FileResult::failure(errorText(error));
    return FileResult::success();
}

KeepResult LinuxFileSystem::keepCopy(const std::filesystem::path& from, const std::filesystem::path& to,
                                     Keeping keeping) {
    struct stat entry {};
    if (::lstat(from.c_str(), &entry) != 0) return KeepResult::failure(errorText(errno));
    if (S_ISDIR(entry.st_mode)) return KeepResult::failure(errorText(EISDIR));
    const bool link = S_ISLNK(entry.st_mode);
    // A pipe, a socket or a device node holds no bytes of the user's.
    if (!link && !S_ISREG(entry.st_mode)) return KeepResult::nothing();
    bool kept = false;
    if (!link && entry.st_uid == user_) {
        // The user's own file gets a second name; another user's never does, so what is kept is never their live
        // file. A link is not followed: the file it leads to is copied below.
        kept = ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0;
        int error = kept ? 0 : errno;
        // Where the file system has no hard links for these two names, a rename in the folder keeps the file as
        // well, whatever its size, without moving a byte; renameat2 never replaces what has the name.
        const bool linksUnavailable = error == EXDEV || error == EPERM || error == EOPNOTSUPP || error == EMLINK;
        if (!kept && linksUnavailable && keeping == Keeping::mayMove) {
            kept = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
            error = kept ? 0 : errno;
            if (!kept && error != EINVAL && error != ENOSYS) return KeepResult::failure(errorText(error));
        } else if (!kept && !linksUnavailable) {
            return KeepResult::failure(errorText(error));
        }
    }
    // Otherwise a copy, bounded as every read of a file from elsewhere is.
    if (!kept) {
        const auto linkUser = link ? std::optional<uid_t>(user_) : std::nullopt;
        if (auto copied = copyExclusively(from, to, kMaxDataFileBytes, linkUser); !copied.ok()) return copied;
    }
    if (const int error = syncFolder(folderOf(to)); error != 0) return KeepResult::failure(errorText(error));
    return KeepResult::kept();
}

FileResult LinuxFileSystem::remove(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0) return FileResult::failure(errorText(errno));
    return FileResult::success();
}

bool LinuxFileSystem::exists(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

FileResult LinuxFileSystem::createDirectories(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) return FileResult::failure(error.message());
    return FileResult::success();
}

FileResult LinuxFileSystem::removeFolder(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    if (error) return FileResult::failure(error.message());
    return FileResult::success();
}

void LinuxFileSystem::removeLeftovers(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    removeOwnFiles(folder, user_, [&](std::string_view entry) {
        return std::any_of(names.begin(), names.end(), [&](const auto& name) { return isTemporaryName(entry, name); });
    });
    // A write through a link makes its temporary file beside the file the link leads to: only there, and only for
    // that file's name, as that folder holds the user's other files too.
    for (const auto& name : names) {
        if (const auto target = linkedFile(folder / name)) {
            const auto file = target->filename().string();
            removeOwnFiles(target->parent_path(), user_,
                           [&](std::string_view entry) { return isTemporaryName(entry, file); });
        }
    }
}

} // namespace orvane::linux_platform
