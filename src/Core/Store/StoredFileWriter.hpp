#pragma once

#include "Core/Support/Scheduler.hpp"
#include "Core/Support/SerialQueue.hpp"
#include "Platform/FileSystem.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvane {

// Writes the data files off the main thread. The first change after a quiet period starts a delay; every change
// until it ends joins the batch, with only the latest bytes of each file; the batch then goes to the serial writer
// queue, each file written atomically and copied to its ".lastgood". A file that fails stays pending: it is written
// again with the next batch and at flush, unless a newer version has been scheduled since.
class StoredFileWriter : public std::enable_shared_from_this<StoredFileWriter> {
public:
    // Told on the main thread of the files of one batch that could not be saved, sorted by name.
    using FailureHandler = std::function<void(const std::vector<std::string>& names)>;

    static std::shared_ptr<StoredFileWriter> make(std::filesystem::path directory, std::shared_ptr<FileSystem> files,
                                                  std::shared_ptr<Scheduler> scheduler,
                                                  std::shared_ptr<SerialQueue> queue, double delay,
                                                  FailureHandler onFailure);

    // Main thread. Files whose unusable version could not be set aside: before the file is written, it is moved to
    // `setAside` first, and while that fails the file is not written.
    void protect(const std::string& name, std::filesystem::path setAside);

    // Main thread: `bytes` replace whatever waits for `name`; starts the delay unless one runs.
    void schedule(const std::string& name, std::string bytes);
    // Main thread: hands every pending file to the queue at once and returns when the queue has written it.
    void flush();

    bool isWaiting() const { return delay_.isActive(); }
    std::vector<std::string> pendingNames() const;

    StoredFileWriter(const StoredFileWriter&) = delete;
    StoredFileWriter& operator=(const StoredFileWriter&) = delete;

private:
    struct Version {
        std::string bytes;
        std::uint64_t sequence = 0; // tells a failed old version from a newer one
    };
    using Batch = std::map<std::string, Version>;
    // What the writer queue and the main thread share, under its own lock.
    struct Shared {
        std::mutex mutex;
        std::map<std::string, std::filesystem::path> protectedFiles;
        Batch failed;
    };

    StoredFileWriter(std::filesystem::path directory, std::shared_ptr<FileSystem> files,
                     std::shared_ptr<Scheduler> scheduler, std::shared_ptr<SerialQueue> queue, double delay,
                     FailureHandler onFailure);

    void writePending();
    // Puts failed files that nothing newer replaced back into `pending_`.
    void reclaimFailed();
    // The writer block: runs on the queue and touches only what it is given.
    static std::vector<std::string> write(FileSystem& files, const std::filesystem::path& directory,
                                          const Batch& batch, Shared& shared);

    std::filesystem::path directory_;
    std::shared_ptr<FileSystem> files_;
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<SerialQueue> queue_;
    double delayLength_;
    FailureHandler onFailure_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    Batch pending_;
    std::map<std::string, std::uint64_t> latest_;
    std::uint64_t nextSequence_ = 1;
    ScopedTask delay_;
};

} // namespace orvane
