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
    FileResult writeAtomically(const std::filesystem::path& path, std::string_view data) override;
    FileResult move(const std::filesystem::path& from, const std::filesystem::path& to) override;
    FileResult remove(const std::filesystem::path& path) override;
    bool exists(const std::filesystem::path& path) override;
    FileResult createDirectories(const std::filesystem::path& path) override;

    // Test set-up and inspection.
    void put(const std::filesystem::path& path, std::string data);
    std::optional<std::string> contents(const std::filesystem::path& path) const;
    std::vector<std::filesystem::path> files() const;
    // Files directly inside `folder`, by name.
    std::vector<std::string> fileNames(const std::filesystem::path& folder) const;

    // Faults: the path exists but cannot be read; writes to it fail; moves from it fail.
    void failReads(const std::filesystem::path& path, std::string error = "Permission denied");
    void failWrites(const std::filesystem::path& path, std::string error = "No space left on device");
    void failMoves(const std::filesystem::path& path, std::string error = "Operation not permitted");
    void failDirectoryCreation(std::string error = "Permission denied");
    void clearFaults();

    // How many atomic writes reached each path.
    int writeCount(const std::filesystem::path& path) const;

private:
    static std::string key(const std::filesystem::path& path);

    mutable std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::set<std::string> directories_;
    std::map<std::string, std::string> readFaults_;
    std::map<std::string, std::string> writeFaults_;
    std::map<std::string, std::string> moveFaults_;
    std::optional<std::string> directoryFault_;
    std::map<std::string, int> writeCounts_;
};

} // namespace orvane::sim
