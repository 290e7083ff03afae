#pragma once

#include "Platform/FileSystem.hpp"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace orvane::sim {

// An in-memory file system with faults that a test switches on per path.
class SimFileSystem final : public FileSystem {
public:
    FileRead read(const std::filesystem::path& path) override;
    FileRead readPrefix(const std::filesystem::path& path, std::size_t limit) override;
    bool isRegularFile(const std::filesystem::path& path) override;
    FileResult writeAtomically(const std::filesystem::path& path, std::string_view data,
                               Access access = Access::privateToUser) override;
    KeepResult keepCopy(const std::filesystem::path& from, const std::filesystem::path& to, Keeping) override;
    FileResult remove(const std::filesystem::path& path) override;
    bool exists(const std::filesystem::path& path) override;
    FileResult createDirectories(const std::filesystem::path& path) override;
    FileResult removeFolder(const std::filesystem::path& path) override;
    // The simulation's writes leave nothing behind, so there is nothing to remove.
    void removeLeftovers(const std::filesystem::path&, const std::vector<std::string>&) override {}

    // Test set-up and inspection.
    void put(const std::filesystem::path& path, std::string data);
    std::optional<std::string> contents(const std::filesystem::path& path) const;
    std::vector<std::filesystem::path> files() const;
    // Files directly inside `folder`, by name.
    std::vector<std::string> fileNames(const std::filesystem::path& folder) const;

    // Faults: the path exists but cannot be read; writes to it fail; copies of it fail.
    void failReads(const std::filesystem::path& path, std::string error = "Permission denied");
    void failWrites(const std::filesystem::path& path, std::string error = "No space left on device");
    void failCopies(const std::filesystem::path& path, std::string error = "Operation not permitted");
    // A crash after `changes` more changes (writes, copies, removals): every later change fails and leaves the
    // files as they were, the way the disk looks to the next start after the program was killed there.
    void crashAfter(int changes);
    // Changes that took effect so far (for finding how many steps a piece of work takes).
    int changeCount() const;
    void failDirectoryCreation(std::string error = "Permission denied");
    void clearFaults();

    // How many atomic writes reached each path.
    int writeCount(const std::filesystem::path& path) const;

private:
    static std::string key(const std::filesystem::path& path);
    // Under the lock: false once the scripted crash has happened; otherwise counts the change.
    bool mayChange();

    mutable std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::set<std::string> directories_;
    std::map<std::string, std::string> readFaults_;
    std::map<std::string, std::string> writeFaults_;
    std::map<std::string, std::string> copyFaults_;
    std::optional<int> changesLeft_;
    int changeCount_ = 0;
    std::optional<std::string> directoryFault_;
    std::map<std::string, int> writeCounts_;
};

} // namespace orvane::sim
