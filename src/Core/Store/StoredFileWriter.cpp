#include "Core/Store/StoredFileWriter.hpp"

#include <utility>

namespace orvane {

std::shared_ptr<StoredFileWriter> StoredFileWriter::make(std::filesystem::path directory,
                                                         std::shared_ptr<FileSystem> files,
                                                         std::shared_ptr<Scheduler> scheduler,
                                                         std::shared_ptr<SerialQueue> queue, double delay,
                                                         ReportHandler onReport, LinksHandler onLinkReplaced) {
    return std::shared_ptr<StoredFileWriter>(new StoredFileWriter(std::move(directory), std::move(files),
                                                                  std::move(scheduler), std::move(queue), delay,
                                                                  std::move(onReport), std::move(onLinkReplaced)));
}

StoredFileWriter::StoredFileWriter(std::filesystem::path directory, std::shared_ptr<FileSystem> files,
                                   std::shared_ptr<Scheduler> scheduler, std::shared_ptr<SerialQueue> queue,
                                   double delay, ReportHandler onReport, LinksHandler onLinkReplaced)
    : directory_(std::move(directory)), files_(std::move(files)), scheduler_(std::move(scheduler)),
      queue_(std::move(queue)), delayLength_(delay), onReport_(std::move(onReport)),
      onLinkReplaced_(std::move(onLinkReplaced)) {}

void StoredFileWriter::protect(const std::string& name, SetAside::Due setAside) {
    std::lock_guard lock(shared_->mutex);
    shared_->protectedFiles[name] = std::move(setAside);
}

StoredFileWriter::Resumed StoredFileWriter::resumeInterrupted(const SaveJournal::Files& recorded) {
    std::lock_guard lock(shared_->mutex);
    Resumed resumed;
    for (const auto& [name, bytes] : recorded) {
        if (const auto result = writeFile(*files_, directory_, name, bytes, *shared_); !result.ok()) {
            resumed.bytes[name] = bytes;
            resumed.failures[name] = result.error;
        }
    }
    shared_->unsaved = resumed.bytes;
    shared_->reported = !resumed.failures.empty();
    // While files are unsaved, the journal stays: it holds them whole for the next start.
    shared_->journalOnDisk =
        !resumed.bytes.empty() || !files_->remove(directory_ / SaveJournal::fileName).ok();
    return resumed;
}

void StoredFileWriter::schedule(const std::string& name, Content content) {
    pending_[name] = std::move(content);
    if (delay_.isActive()) return;
    delay_ = scheduler_->after(delayLength_, [weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->delay_ = ScopedTask();
            self->handOver(false);
        }
    });
}

void StoredFileWriter::flush() {
    delay_.cancel();
    handOver(true);
    queue_->drain();
}

void StoredFileWriter::handOver(bool evenEmpty) {
    if (pending_.empty() && !evenEmpty) return;
    queue_->async([files = files_, directory = directory_, batch = std::exchange(pending_, {}), shared = shared_,
                   scheduler = scheduler_, weak = weak_from_this()]() mutable {
        auto unsaved = write(*files, directory, std::move(batch), *shared);
        ReplacedLinks replaced;
        bool report = false;
        {
            std::lock_guard lock(shared->mutex);
            // Quiet while everything saves; once a file failed, also the batch that saves it again is told.
            report = !unsaved.empty() || shared->reported;
            shared->reported = !unsaved.empty();
            replaced = std::exchange(shared->replacedLinks, {});
        }
        if (!report && replaced.empty()) return;
        scheduler->post([weak, report, unsaved = std::move(unsaved), replaced = std::move(replaced)] {
            auto self = weak.lock();
            if (!self) return;
            if (report) self->onReport_(unsaved);
            if (!replaced.empty() && self->onLinkReplaced_) self->onLinkReplaced_(replaced);
        });
    });
}

FileResult StoredFileWriter::setAsideFirst(FileSystem& files, const std::filesystem::path& directory,
                                           const std::string& name, Shared& shared) {
    const auto aside = shared.protectedFiles.find(name);
    if (aside == shared.protectedFiles.end()) return FileResult::success();
    const auto path = directory / name;
    if (files.exists(path)) {
        const auto& due = aside->second;
        const auto kept = SetAside::keep(files, path, directory, due.name, due.unixSeconds);
        if (!kept.mayGo()) return FileResult::failure(kept.error);
    }
    shared.protectedFiles.erase(aside);
    return FileResult::success();
}

FileResult StoredFileWriter::writeFile(FileSystem& files, const std::filesystem::path& directory,
                                       const std::string& name, const std::string& bytes, Shared& shared) {
    const auto lastGood = name + ".lastgood";
    for (const auto& target : {name, lastGood}) {
        if (auto result = setAsideFirst(files, directory, target, shared); !result.ok()) return result;
    }
    for (const auto& target : {name, lastGood}) {
        auto written = files.writeDataFile(directory / target, bytes);
        if (written.replacedLink) shared.replacedLinks.emplace_back(target, *written.replacedLink);
        if (!written.result.ok()) return written.result;
    }
    return FileResult::success();
}

FileResult StoredFileWriter::recordJournal(FileSystem& files, const std::filesystem::path& directory,
                                           Shared& shared) {
    const auto journal = directory / SaveJournal::fileName;
    if (shared.unsaved.size() > 1) {
        // Written over any older journal: the old one's files are all in `unsaved`, in newer or equal versions.
        if (auto result = setAsideFirst(files, directory, SaveJournal::fileName, shared); !result.ok()) {
            return result;
        }
        auto written = files.writeDataFile(journal, SaveJournal::encode(shared.unsaved));
        if (written.replacedLink) shared.replacedLinks.emplace_back(SaveJournal::fileName, *written.replacedLink);
        if (!written.result.ok()) return written.result;
        shared.journalOnDisk = true;
        return FileResult::success();
    }
    // A single file is atomic by itself; a journal left from before would replay older bytes over it.
    if (shared.journalOnDisk && files.exists(journal)) {
        if (auto result = files.remove(journal); !result.ok()) return result;
    }
    shared.journalOnDisk = false;
    return FileResult::success();
}

StoredFileWriter::Unsaved StoredFileWriter::write(FileSystem& files, const std::filesystem::path& directory,
                                                  Pending pending, Shared& shared) {
    // Made before the lock is taken: the main thread's `protect` never waits for an encoding.
    std::map<std::string, std::optional<std::string>> batch;
    for (auto& [name, content] : pending) batch[name] = content();
    std::lock_guard lock(shared.mutex);
    files.createDirectories(directory);
    // Batches run in order, so a batch's version of a file is always newer than what an earlier one left unsaved.
    for (auto& [name, bytes] : batch) {
        if (bytes && bytes->size() <= kMaxDataFileBytes) {
            shared.unsaved[name] = std::move(*bytes);
            shared.refused.erase(name);
        } else {
            // A start would refuse a larger file and begin from defaults: the one on disk stays instead.
            shared.unsaved.erase(name);
            shared.refused[name] = bytes ? "it would be larger than " + megabytes(kMaxDataFileBytes) : "";
        }
    }
    Unsaved failed = shared.refused;
    if (shared.unsaved.empty()) return failed;
    if (const auto journal = recordJournal(files, directory, shared); !journal.ok()) {
        for (const auto& [name, bytes] : shared.unsaved) failed[name] = journal.error;
        return failed;
    }
    for (auto it = shared.unsaved.begin(); it != shared.unsaved.end();) {
        if (const auto result = writeFile(files, directory, it->first, it->second, shared); result.ok()) {
            it = shared.unsaved.erase(it);
        } else {
            failed[it->first] = result.error;
            ++it;
        }
    }
    if (shared.unsaved.empty() && shared.journalOnDisk && files.remove(directory / SaveJournal::fileName).ok()) {
        shared.journalOnDisk = false;
    }
    return failed;
}

} // namespace orvane
