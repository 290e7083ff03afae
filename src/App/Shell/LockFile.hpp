#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace orvane {

// A lock file: a regular file of the user's own, held with flock. Any user who may open a file, or a folder, may
// hold a lock on it, so a lock is only ever taken on such a file: never a folder, nor anything a link leads to, nor
// another user's file, which would leave the lock to whoever controls it.
class LockFile {
public:
    LockFile() = default;
    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile();

    // The lock file at `path`, made (0600) when nothing has the name. One the user may only read (0400, as a
    // clean-up, backup or dotfiles tool may leave it; immutable; or on a file system mounted read-only) is opened to
    // read, which locks as well: a lock that is held is never taken for a damaged file. None, with the error in
    // `error`, when it can't be opened, or when what was opened is no lock file (it changed since it was looked at).
    static LockFile open(const std::filesystem::path& path, int& error);

    bool isOpen() const { return descriptor_ >= 0; }
    // Takes the lock with flock `operation` (LOCK_EX or LOCK_SH) without waiting: 0, EWOULDBLOCK while another
    // holds it, or another error of flock.
    int lock(int operation);
    // The process that holds the lock this file is kept from, as the kernel lists it (none when it can't be told).
    std::optional<pid_t> holder() const;
    void close();

    // What an entry that has a lock file's name is, when it can't be one ("a folder", "another user's file"), in
    // words for the user; empty when it can.
    static std::string unlike(const struct stat& entry);

private:
    int descriptor_ = -1;
};

} // namespace orvane
