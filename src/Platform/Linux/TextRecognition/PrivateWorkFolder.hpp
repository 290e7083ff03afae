#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace orvane::linux_platform {

// A folder made fresh in the first of the user's private folders (usersPrivateFolders) that only its owner may enter
// (mode 0700), removed with everything in it when the object goes, whatever happened meanwhile.
class PrivateWorkFolder {
public:
    // Null when the folder cannot be made (logged). `prefix` starts the folder's name; the rest is random.
    static std::unique_ptr<PrivateWorkFolder> make(const std::string& prefix);
    ~PrivateWorkFolder();
    PrivateWorkFolder(const PrivateWorkFolder&) = delete;
    PrivateWorkFolder& operator=(const PrivateWorkFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    explicit PrivateWorkFolder(std::filesystem::path path) : path_(std::move(path)) {}

    std::filesystem::path path_;
};

} // namespace orvane::linux_platform
