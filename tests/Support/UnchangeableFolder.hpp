#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace orvane::testing {

// Makes `folder` one its user can't change, until it goes: read-only to its user, and, as root changes anything,
// immutable as well.
class UnchangeableFolder {
public:
    explicit UnchangeableFolder(std::filesystem::path folder) : path_(std::move(folder)) {
        if (::chmod(path_.c_str(), 0555) != 0) {
            problem_ = "can't make the folder read-only";
            return;
        }
        if (::geteuid() != 0) return;
        folder_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (::ioctl(folder_, FS_IOC_GETFLAGS, &flags) != 0 ||
            (flags |= FS_IMMUTABLE_FL, ::ioctl(folder_, FS_IOC_SETFLAGS, &flags)) != 0) {
            problem_ = "this file system or process can't make a folder immutable, and root changes any other";
        }
    }
    ~UnchangeableFolder() {
        ::chmod(path_.c_str(), 0700); // so the test's folder can go
        int flags = 0;
        if (folder_ >= 0 && ::ioctl(folder_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(folder_, FS_IOC_SETFLAGS, &flags);
        }
        if (folder_ >= 0) ::close(folder_);
    }
    UnchangeableFolder(const UnchangeableFolder&) = delete;
    UnchangeableFolder& operator=(const UnchangeableFolder&) = delete;

    // Why it couldn't be made so, if it couldn't.
    const std::string& problem() const { return problem_; }
    // What a change in it fails with.
    static std::string refusal() { return ::geteuid() == 0 ? "Operation not permitted" : "Permission denied"; }

private:
    std::filesystem::path path_;
    int folder_ = -1;
    std::string problem_;
};

} // namespace orvane::testing
