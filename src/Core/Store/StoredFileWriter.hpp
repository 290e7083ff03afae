#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Core/Store/SaveJournal.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/SetAside.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

// Writes the data files off the main thread. The first change after a quiet period starts a delay; every change
// until it ends joins the batch, with only the latest version of each file; the batch then goes to the serial writer
// queue, which makes each file's bytes (so encoding costs the main thread nothing), and writes each file atomically
// and copies it to its ".lastgood". A batch of several files is all-or-nothing:
// it is recorded in the save journal first, so a crash part-way is completed at the next start. A file that fails
// stays unsaved: it is written again with the next batch and at flush, unless a newer version replaces it first.
class StoredFileWriter : public std::enable_shared_from_this<StoredFileWriter> {
public:
    // The files whose newest bytes are not on disk, each with the reason its last write failed.
    using Unsaved = std::map<std::string, std::string>;
    // Told on the main thread of every file still unsaved after a batch, whenever one is or an earlier batch left
    // one: an empty report says the files that failed before are saved now.
    using ReportHandler = std::function<void(const Unsaved&)>;
    // The files whose link a write replaced with a regular file, by name, each with where the link led.
    using ReplacedLinks = std::vector<std::pair<std::string, FileLink>>;
    // Told on the main thread of the links a batch replaced, as it happens.
    using LinksHandler = std::function<void(const ReplacedLinks&)>;
    // Makes a file's bytes on the writer queue from a version the main thread handed over and no longer touches;
    // nothing when the version cannot be written out (a number JSON cannot hold): the file is then unsaved, without
    // a reason, until a newer version of it is saved. Bytes larger than a start reads (kMaxDataFileBytes) are
    // never written either: the file is unsaved with that reason.
    using Content = std::function<std::optional<std::string>()>;

    static std::shared_ptr<StoredFileWriter> make(std::filesystem::path directory, std::shared_ptr<FileSystem> files,
                                                  std::shared_ptr<Scheduler> scheduler,
                                                  std::shared_ptr<SerialQueue> queue, double delay,
                                                  ReportHandler onReport, LinksHandler onLinkReplaced = nullptr);

    // Main thread. Files in the folder (a data file, its ".lastgood" copy or the journal) holding something that
    // could not be set aside: before the file is written, it is kept under the first set-aside name `setAside` finds
    // free, and while that fails the file is not written.
    void protect(const std::string& name, SetAside::Due setAside);

    struct Resumed {
        SaveJournal::Files bytes; // the files that could not be written yet, whose bytes count as theirs
        Unsaved failures;         // why each failed
    };
    // Main thread, at start-up before anything is scheduled: completes a save that a crash cut off from its
    // journal's files, which the caller has checked, and removes the journal. The files it could not write yet stay
    // unsaved and are retried with the next batch.
    Resumed resumeInterrupted(const SaveJournal::Files& recorded);

    // Main thread: `content` replaces whatever waits for `name`; starts the delay unless one runs.
    void schedule(const std::string& name, Content content);
    // Main thread: hands every pending file, and every file earlier batches could not save, to the queue at once and
    // returns when the queue has written them.
    void flush();

    bool isWaiting() const { return delay_.isActive(); }

    StoredFileWriter(const StoredFileWriter&) = delete;
    StoredFileWriter& operator=(const StoredFileWriter&) = delete;

private:
    using Batch = SaveJournal::Files;
    using Pending = std::map<std::string, Content>;
    // What the writer queue and the main thread share, under its own lock.
    struct Shared {
        std::mutex mutex;
        std::map<std::string, SetAside::Due> protectedFiles;
        Batch unsaved;              // the newest bytes of every file not yet on disk
        // The files whose newest version is not written at all, each with why (none when it could not be made
        // into bytes).
        Unsaved refused;
        // A journal may exist; whenever it does, it holds the newest bytes of every file in `unsaved` (after a
        // replay that failed part-way, also the files it did write, in the bytes they now have).
        bool journalOnDisk = false;
        bool reported = false;      // the last report named unsaved files
        ReplacedLinks replacedLinks; // not told yet
    };

    StoredFileWriter(std::filesystem::path directory, std::shared_ptr<FileSystem> files,
                     std::shared_ptr<Scheduler> scheduler, std::shared_ptr<SerialQueue> queue, double delay,
                     ReportHandler onReport, LinksHandler onLinkReplaced);

    // Hands `pending_` to the queue; with `evenEmpty`, also a batch of nothing that retries unsaved files.
    void handOver(bool evenEmpty);
    // The writer block: runs on the queue and touches only what it is given. Returns the files still unsaved.
    static Unsaved write(FileSystem& files, const std::filesystem::path& directory, Pending pending, Shared& shared);
    // Under the lock: makes the journal match `unsaved` (written when it holds several files, else removed).
    static FileResult recordJournal(FileSystem& files, const std::filesystem::path& directory, Shared& shared);
    // Under the lock: writes the file and its ".lastgood" copy, each after what a protection keeps in its place.
    static FileResult writeFile(FileSystem& files, const std::filesystem::path& directory, const std::string& name,
                                const std::string& bytes, Shared& shared);
    // Under the lock: keeps what is at file `name` under its set-aside name, when it is protected and exists.
    static FileResult setAsideFirst(FileSystem& files, const std::filesystem::path& directory,
                                    const std::string& name, Shared& shared);

    std::filesystem::path directory_;
    std::shared_ptr<FileSystem> files_;
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<SerialQueue> queue_;
    double delayLength_;
    ReportHandler onReport_;
    LinksHandler onLinkReplaced_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    Pending pending_;
    ScopedTask delay_;
};

} // namespace orvane
