#pragma once

#include "Platform/FileSystem.hpp"

namespace orvane::linux_platform {

// POSIX files. Atomic writes go through a temporary file in the target's folder, fsync, then rename.
class LinuxFileSystem final : public FileSystem {
public:
    FileRead read(const std::filesystem::path& path) override;
    FileRead readPrefix(const std::filesystem::path& path, std::size_t limit) override;
    bool isRegularFile(const std::filesystem::path& path) override;
    FileResult writeAtomically(const std::filesystem::path& path, std::string_view data,
                               Access access = Access::privateToUser) override;
    FileResult keepCopy(const std::filesystem::path& from, const std::filesystem::path& to) override;
    FileResult remove(const std::filesystem::path& path) override;
    bool exists(const std::filesystem::path& path) override;
    FileResult createDirectories(const std::filesystem::path& path) override;
    FileResult removeFolder(const std::filesystem::path& path) override;
    void removeLeftovers(const std::filesystem::path& folder) override;
};

} // namespace orvane::linux_platform
