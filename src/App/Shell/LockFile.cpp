/*
 * Opens a lock file, checks that what was opened can be one, and takes a flock on it. The lock
 * belongs to the open descriptor, so it lasts until that is closed by close(), the destructor or a
 * move assignment onto the object; a move hands it on and leaves the source at -1. After a refused
 * lock(), holder() looks for the other process in the kernel's list.
 */
#include "App/Shell/LockFile.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace orvane {

LockFile::LockFile(LockFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

LockFile::~LockFile() { close(); }

void LockFile::close() {
    if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
}

LockFile LockFile::open(const std::filesystem::path& path, int& error) {
    // O_NOFOLLOW refuses a link as the last part of the path, O_NONBLOCK keeps a read-only open of
    // a FIFO from hanging, and O_CLOEXEC keeps programs started later from inheriting the
    // descriptor, and with it the lock.
    constexpr int kFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    LockFile file;
    file.descriptor_ = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
    if (file.descriptor_ < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        const int writing = errno;
        file.descriptor_ = ::open(path.c_str(), O_RDONLY | kFlags);
        // Without O_CREAT the second open gives ENOENT for a missing file in a folder that can't
        // be written; the first error tells the real cause.
        if (file.descriptor_ < 0) errno = writing;
    }
    if (file.descriptor_ < 0) {
        error = errno;
        return {};
    }
    struct stat opened {};
    // Judged from the descriptor, not the path, so it describes the very file that would be
    // locked. On a refusal the destructor of `file` closes it.
    if (::fstat(file.descriptor_, &opened) != 0 || !unlike(opened).empty()) {
        error = ESTALE;
        return {};
    }
    error = 0;
    return file;
}

int LockFile::lock(int operation) {
    if (::flock(descriptor_, operation | LOCK_NB) == 0) return 0;
    return errno;
}

std::optional<pid_t> LockFile::holder() const {
    struct stat file {};
    if (::fstat(descriptor_, &file) != 0) return std::nullopt;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF", one line a lock; a start waiting for one is shown with
    // "->" after the number. Some file systems (btrfs) show another device number than stat: the inode decides
    // when the device does not match.
    std::ifstream locks("/proc/locks");
    std::optional<pid_t> byInode;
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, access, device;
        long pid = 0;
        // A waiting start's line has "->" in the place of the kind, which puts WRITE where the
        // process number is read, so the line fails to parse and is skipped.
        if (!(fields >> number >> kind >> advisory >> access >> pid >> device) || kind != "FLOCK" || pid <= 0) {
            continue;
        }
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        // Device numbers are hexadecimal and the inode decimal: 08:01:5678 gives 8, 1 and 5678.
        if (std::sscanf(device.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3 || inode != file.st_ino) continue;
        if (major == ::major(file.st_dev) && minor == ::minor(file.st_dev)) return pid_t(pid);
        byInode = pid_t(pid);
    }
    return byInode;
}

std::string LockFile::unlike(const struct stat& entry) {
    if (S_ISDIR(entry.st_mode)) return "a folder";
    if (S_ISLNK(entry.st_mode)) return "a link";
    if (!S_ISREG(entry.st_mode)) return "not a regular file";
    if (entry.st_uid != ::geteuid()) return "another user's file";
    return {};
}

} // namespace orvane
