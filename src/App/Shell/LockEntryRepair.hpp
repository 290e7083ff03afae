#pragma once

#include "Platform/FileSystem.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace orvane {

// Sets aside what has the name of a lock file in the data folder and is none (a folder, a link, another user's file,
// a file the user can't open), under the name the store gives a data file it can't use, so that the lock file can
// be made in its place and nothing of the user's is lost.
class LockEntryRepair {
public:
    LockEntryRepair(std::filesystem::path folder, FileSystem& files);

    // Sets aside entry `name`, found to be `what` (as the user reads it), unless it has changed since `judged`:
    // empty, or why it couldn't be. Logs what it set aside, and where.
    std::string setAside(const std::string& name, const struct stat& judged, const std::string& what);

    // The lock the repair holds while it works: two starts may find the same entry, and one at a time sets it aside,
    // each only what it judged, so none ever moves the lock file another has just made in its place and holds. A
    // file of the user's inside the folder, as for every lock: any user who may read the folder could hold a lock
    // on the folder itself.
    static constexpr const char* kLockName = ".orvane-repair.lock";
    // How long a start waits for another that is setting an entry aside.
    static constexpr int kWaitMilliseconds = 2000;

private:
    std::filesystem::path folder_;
    FileSystem& files_;
};

} // namespace orvane
