#pragma once

#include "App/Shell/LockEntryRepair.hpp"
#include "App/Shell/LockFile.hpp"
#include "Platform/FileSystem.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace orvane {

// What the programs of one user hold in the data folder they work on, so that starts which see different
// environments (and so find different private folders for their own lock) still meet there: a lock file for each
// display, held by the program running on it; and one shared by the programs of all displays, held alone by a program
// that found no private folder. A lock file's entry may be removed or replaced while its program runs (by a clean-up,
// backup or dotfiles tool), and its lock then holds nothing anyone else can see: the program's claim
// (`SingleInstance`), which lies outside the data folder, still finds it.
class DataFolderLocks {
public:
    enum class Hold {
        held,       // this program holds it
        taken,      // another program holds it
        impossible, // the folder can hold no lock file (nor, when none can be made, any data): `error` says so
        blocked,    // something else has its name and could not be set aside: `error` says why
    };
    struct Holding {
        Hold hold = Hold::impossible;
        LockFile file; // while held
        std::string error;
        std::optional<pid_t> holder; // the process holding it, when taken and known
    };

    DataFolderLocks(std::filesystem::path folder, FileSystem& files);

    // The lock file of all displays and that of display `instanceName` (`SingleInstance::nameFor`).
    static std::string sharedLockName();
    static std::string displayLockName(const std::string& instanceName);

    // Holds lock file `name`, made when missing (the folder too), with flock `operation` (LOCK_EX, LOCK_SH). What
    // has its name and is none is set aside first.
    Holding hold(const std::string& name, int operation);

    // The name of the claim of the program for display `instanceName` on this folder: the same for every way of
    // writing the folder's path, and in every build.
    std::string claimName(const std::string& instanceName) const;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    LockEntryRepair repair_;
};

} // namespace orvane
