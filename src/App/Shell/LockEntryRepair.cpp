/*
 * Moves an entry that blocks a lock file's name in the data folder to a free name, without
 * deleting or overwriting it. One call takes the repair's own lock, checks that the entry is still
 * the one the caller judged, picks the new name and renames. The lock is a local object, so it is
 * held through the check and the rename and let go on every return.
 */
#include "App/Shell/LockEntryRepair.hpp"

#include "App/Shell/LockFile.hpp"
#include "Base/Support/Log.hpp"
#include "Platform/SetAside.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <utility>

namespace orvane {

namespace {

// How often a start looks again whether another has finished setting an entry aside.
constexpr auto kRepairRetryPause = std::chrono::milliseconds(50);

} // namespace

LockEntryRepair::LockEntryRepair(std::filesystem::path folder, FileSystem& files)
    : folder_(std::move(folder)), files_(files) {}

std::string LockEntryRepair::setAside(const std::string& name, const struct stat& judged, const std::string& what) {
    const auto path = folder_ / name;
    const auto refusal = [&](const std::string& why) {
        return path.string() + " is " + what + ", not the file Orvane locks so that no second program works on " +
               folder_.string() + ", and Orvane couldn't set it aside (" + why + ")";
    };
    const auto lockPath = folder_ / kLockName;
    int error = 0;
    LockFile lock = LockFile::open(lockPath, error);
    if (!lock.isOpen()) {
        struct stat entry {};
        // The error code alone can mislead: a link at this name fails with ELOOP, which strerror
        // words as too many levels of links, so what the entry is comes first.
        const std::string unlike = ::lstat(lockPath.c_str(), &entry) == 0 ? LockFile::unlike(entry) : std::string();
        return refusal(unlike.empty() ? std::string(std::strerror(error)) : lockPath.string() + " is " + unlike);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
    // The waiting is done here: a try about every 50 ms until 2000 ms have passed, so some 40
    // tries at most.
    while ((error = lock.lock(LOCK_EX)) != 0) {
        if (error != EWOULDBLOCK) return refusal(std::strerror(error));
        if (std::chrono::steady_clock::now() >= deadline) {
            const auto holder = lock.holder();
            return refusal("another program holds " + lockPath.string() +
                           (holder ? ": process " + std::to_string(*holder) : std::string()));
        }
        std::this_thread::sleep_for(kRepairRetryPause);
    }
    struct stat now {};
    // Device and inode tell the judged entry from one that took its name meanwhile. If it is gone
    // or replaced nothing is moved, and the result is empty as after a success.
    if (::lstat(path.c_str(), &now) != 0 || now.st_dev != judged.st_dev || now.st_ino != judged.st_ino) return {};
    // Holding the repair's lock, only a program other than Orvane could take the free name first: no name is
    // tried twice.
    const auto keptAs = SetAside::freeName(files_, folder_, name, double(std::time(nullptr)));
    if (!keptAs) return refusal("every set-aside name is taken");
    // A name taken since freeName looked makes this fail with EEXIST instead of being overwritten.
    // A link is moved itself, its target untouched.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, (folder_ / *keptAs).c_str(), RENAME_NOREPLACE) != 0) {
        return refusal(std::strerror(errno));
    }
    logLine("Orvane: " + path.string() + " was " + what +
            ", not the file Orvane locks so that no second program works on " + folder_.string() +
            "; Orvane set it aside as " + *keptAs);
    return {};
}

} // namespace orvane
