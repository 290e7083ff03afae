#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Outcome of reading a whole file. "Does not exist" is told apart from "exists but cannot be read", so a file that
// is only unreadable is never mistaken for a missing one.
struct FileRead {
    enum class Status { ok, notFound, unreadable, tooLarge };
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

// Outcome of keeping a file under a further name.
struct KeepResult {
    enum class Status {
        kept,
        // Nothing of the user's is lost when the entry goes, and nothing was made:
        nothingToKeep,   // a pipe, a socket or a device, or a link that leads to no regular file the user can reach
        othersFile,      // a link to another user's file, which is not the user's to keep and stays where it is
        leftBehindLink,  // a link to the user's file that can't be copied (`error` says why), which stays where it is
        failed,
    };
    Status status = Status::failed;
    std::string error; // why, when failed or left behind a link

    bool ok() const { return status == Status::kept; }
    static KeepResult kept() { return {Status::kept, ""}; }
    static KeepResult nothing() { return {Status::nothingToKeep, ""}; }
    static KeepResult othersFile() { return {Status::othersFile, ""}; }
    static KeepResult leftBehindLink(std::string why) { return {Status::leftBehindLink, std::move(why)}; }
    static KeepResult failure(std::string message) { return {Status::failed, std::move(message)}; }
};

// A symbolic link in a file's place: where it leads, as an absolute path, and what is there.
struct FileLink {
    enum class Leads {
        file,    // a regular file
        other,   // a folder, a device, a pipe, or what the user can't reach
        nowhere, // nothing is there
    };
    std::filesystem::path target;
    Leads leads = Leads::nowhere;

    bool operator==(const FileLink&) const = default;
};

// A file operation that failed; what() is the platform's own message, shown to the user unchanged.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user's own data files (the Rings, Knobs, settings and preferences) are far smaller than this; a larger one
// is not ours and is refused without being read whole.
inline constexpr std::size_t kMaxDataFileBytes = 16 * 1024 * 1024;

// A size limit as the user reads it: "16 MB".
inline std::string megabytes(std::size_t bytes) {
    return std::to_string(bytes / (1024 * 1024)) + " MB";
}

// The file operations the program needs. Implementations are safe to call from any one thread at a time per
// instance and from the store's writer queue. Reads refuse anything but a regular file (a pipe, a device or a
// folder is unreadable), so no read ever blocks.
class FileSystem {
public:
    // How a file written atomically is created.
    enum class Access {
        privateToUser, // 0600 whatever the umask: the user's data, backups and Ring packs
        shared,        // as the user's umask allows: a file for other programs, such as a desktop entry
    };

    virtual ~FileSystem() = default;
    virtual FileRead read(const std::filesystem::path& path) = 0;
    // At most `limit` bytes from the start of the file, so a huge file from elsewhere is never read whole.
    virtual FileRead readPrefix(const std::filesystem::path& path, std::size_t limit) = 0;
    // The whole file when it holds at most `limit` bytes; tooLarge, with no data, when it holds more.
    FileRead readAtMost(const std::filesystem::path& path, std::size_t limit) {
        auto result = readPrefix(path, limit + 1);
        if (result.ok() && result.data.size() > limit) return {FileRead::Status::tooLarge, "", ""};
        return result;
    }
    // True only for an existing regular file (links followed): not a folder, a device or a pipe.
    virtual bool isRegularFile(const std::filesystem::path& path) = 0;
    // Replaces the file all at once: a new temporary file beside it, flushed to disk, renamed over it. What the
    // path names is replaced, never what it points to: a symbolic link of the user's becomes a regular file and its
    // target stays as it was; a link of another user's is refused. Only a write that reached the disk, folder entry
    // included, succeeds.
    virtual FileResult writeAtomically(const std::filesystem::path& path, std::string_view data,
                                       Access access = Access::privateToUser) = 0;

    // What writeDataFile did.
    struct DataFileWrite {
        FileResult result;
        // A link of the user's stood in the file's place, and a regular file does now.
        std::optional<FileLink> replacedLink;
    };
    // Writes one of the user's own data files, private to the user, as writeAtomically does; but a link the user
    // made in its place, to a regular file of the user's, is written through when no other user can change the way
    // there (every folder on it, the link's own included): the link stays and the file it names gets the bytes, as
    // the user linked it. Any other link of the user's is replaced, and `replacedLink` says where it led; one of
    // another user's is refused.
    virtual DataFileWrite writeDataFile(const std::filesystem::path& path, std::string_view data) {
        return {writeAtomically(path, data), std::nullopt};
    }
    // The symbolic link at `path`, when there is one.
    virtual std::optional<FileLink> linkAt(const std::filesystem::path&) { return std::nullopt; }
    // The file that writeDataFile writes for `path` when that is a link of the user's it writes through: the
    // regular file of the user's the link leads to, by its real path. Nothing for anything else.
    virtual std::optional<std::filesystem::path> linkedFile(const std::filesystem::path&) { return std::nullopt; }

    // Whether a regular file of the user's being kept may leave its name for the further one.
    enum class Keeping {
        mayMove, // it is about to be replaced or removed anyway
        inPlace, // a link of the user's leads to it by its name
    };
    // Keeps what the entry at `from` holds under the further name `to` in the same folder, durably. Never replaces
    // anything: fails when `to` exists. A regular file of the user's gets the second name; where its file system
    // has no second names, it is moved to `to` when it may move (`from` is then gone), and otherwise copied as
    // below. The user's regular file a link leads to, or a file of another user's in the link's place, is copied
    // byte for byte when the user can read it and it holds at most kMaxDataFileBytes: no copy is ever larger. A
    // file that can't be copied so is not kept, and the failure says why, except behind a link, whose going loses
    // nothing: that file stays where it is (leftBehindLink). Another user's file behind a link is neither the
    // user's to keep nor lost when the link goes, and is never copied (othersFile). A link to anything else, a
    // pipe, a socket or a device has nothing to keep. A folder can't be kept.
    virtual KeepResult keepCopy(const std::filesystem::path& from, const std::filesystem::path& to,
                                Keeping keeping) = 0;
    virtual FileResult remove(const std::filesystem::path& path) = 0;
    virtual bool exists(const std::filesystem::path& path) = 0;
    virtual FileResult createDirectories(const std::filesystem::path& path) = 0;
    // Removes a folder and everything in it (links inside are removed, never followed); a missing folder is fine.
    virtual FileResult removeFolder(const std::filesystem::path& path) = 0;
    // Removes what interrupted atomic writes of the files `names` left behind in `folder`, and beside the files
    // that the user's links among them are written through to: only the user's own regular files named as this
    // program names its temporary files for those files, and with no name besides, never anything else. Each
    // removal goes to the log.
    virtual void removeLeftovers(const std::filesystem::path& folder, const std::vector<std::string>& names) = 0;
};

} // namespace orvane
