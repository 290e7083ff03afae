#include "Platform/Linux/LinuxFileSystem.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

namespace orvane::linux_platform {
namespace {

std::string errorText(int error) {
    return std::strerror(error);
}

// Closes the descriptor on every path out.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

FileRead LinuxFileSystem::read(const std::filesystem::path& path) {
    return readPrefix(path, std::numeric_limits<std::size_t>::max());
}

bool LinuxFileSystem::isRegularFile(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

FileRead LinuxFileSystem::readPrefix(const std::filesystem::path& path, std::size_t limit) {
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        const int error = errno;
        if (error == ENOENT) return {FileRead::Status::notFound, "", ""};
        return {FileRead::Status::unreadable, "", errorText(error)};
    }
    struct stat info {};
    if (::fstat(file.fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        return {FileRead::Status::unreadable, "", errorText(EISDIR)};
    }
    std::string data;
    char buffer[65536];
    while (data.size() < limit) {
        const ssize_t n = ::read(file.fd, buffer, std::min(sizeof buffer, limit - data.size()));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return {FileRead::Status::unreadable, "", errorText(errno)};
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return {FileRead::Status::ok, std::move(data), ""};
}

FileResult LinuxFileSystem::writeAtomically(const std::filesystem::path& path, std::string_view data) {
    std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    FileDescriptor file{::mkostemp(temp.data(), O_CLOEXEC)};
    if (file.fd < 0) return FileResult::failure(errorText(errno));
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(file.fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::unlink(temp.c_str());
            return FileResult::failure(errorText(error));
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fchmod(file.fd, 0644) != 0 || ::fsync(file.fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return FileResult::failure(errorText(error));
    }
    ::close(file.fd);
    file.fd = -1;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return FileResult::failure(errorText(error));
    }
    // Make the rename itself durable.
    FileDescriptor folder{::open(path.parent_path().empty() ? "." : path.parent_path().c_str(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd >= 0) ::fsync(folder.fd);
    return FileResult::success();
}

FileResult LinuxFileSystem::move(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return FileResult::failure(errorText(errno));
    return FileResult::success();
}

FileResult LinuxFileSystem::remove(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0) return FileResult::failure(errorText(errno));
    return FileResult::success();
}

bool LinuxFileSystem::exists(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

FileResult LinuxFileSystem::createDirectories(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) return FileResult::failure(error.message());
    return FileResult::success();
}

} // namespace orvane::linux_platform
