#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvane {

// Outcome of reading a whole file. "Does not exist" is told apart from "exists but cannot be read", so a file that
// is only unreadable is never mistaken for a missing one.
struct FileRead {
    enum class Status { ok, notFound, unreadable };
    Status status = Status::notFound;
    std::string data;  // the bytes, when ok
    std::string error; // what went wrong, when unreadable

    bool ok() const { return status == Status::ok; }
};

// Outcome of a change to the file system: empty error means success.
struct FileResult {
    std::string error;
    bool ok() const { return error.empty(); }
    static FileResult success() { return {}; }
    static FileResult failure(std::string message) { return {std::move(message)}; }
};

// A file operation that failed; what() is the platform's own message, shown to the user unchanged.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file operations the program needs. Implementations are safe to call from any one thread at a time per
// instance and from the store's writer queue.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual FileRead read(const std::filesystem::path& path) = 0;
    // At most `limit` bytes from the start of the file, so a huge file from elsewhere is never read whole.
    virtual FileRead readPrefix(const std::filesystem::path& path, std::size_t limit) = 0;
    // True only for an existing regular file (links followed): not a folder, a device or a pipe.
    virtual bool isRegularFile(const std::filesystem::path& path) = 0;
    // Replaces the file's contents all at once: a temporary file beside it, flushed to disk, renamed over it.
    virtual FileResult writeAtomically(const std::filesystem::path& path, std::string_view data) = 0;
    // Renames a file, replacing what is at the destination.
    virtual FileResult move(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual FileResult remove(const std::filesystem::path& path) = 0;
    virtual bool exists(const std::filesystem::path& path) = 0;
    virtual FileResult createDirectories(const std::filesystem::path& path) = 0;
};

} // namespace orvane
