#pragma once

#include "Platform/FileSystem.hpp"

#include <sys/types.h>
#include <unistd.h>

#include <optional>

namespace orvane::linux_platform {

// POSIX files. Atomic writes go through a temporary file in the file's folder, fsync, then rename.
class LinuxFileSystem final : public FileSystem {
public:
    // `user` is the one whose links a write may replace: the user running the program.
    explicit LinuxFileSystem(uid_t user = ::geteuid());

    FileRead read(const std::filesystem::path& path) override;
    FileRead readPrefix(const std::filesystem::path& path, std::size_t limit) override;
    bool isRegularFile(const std::filesystem::path& path) override;
    FileResult writeAtomically(const std::filesystem::path& path, std::string_view data,
                               Access access = Access::privateToUser) override;
    DataFileWrite writeDataFile(const std::filesystem::path& path, std::string_view data) override;
    std::optional<FileLink> linkAt(const std::filesystem::path& path) override;
    // The regular file of the user's that the link of the user's at `path` leads to, when no other user can change
    // a link on the way or a folder that holds one, or the file; else nothing.
    std::optional<std::filesystem::path> linkedFile(const std::filesystem::path& path) override;
    KeepResult keepCopy(const std::filesystem::path& from, const std::filesystem::path& to, Keeping keeping) override;
    FileResult remove(const std::filesystem::path& path) override;
    bool exists(const std::filesystem::path& path) override;
    FileResult createDirectories(const std::filesystem::path& path) override;
    FileResult removeFolder(const std::filesystem::path& path) override;
    void removeLeftovers(const std::filesystem::path& folder, const std::vector<std::string>& names) override;

private:
    uid_t user_;
};

} // namespace orvane::linux_platform
