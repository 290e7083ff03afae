#include "Core/Store/StoredFileWriter.hpp"

#include <utility>

namespace orvane {

std::shared_ptr<StoredFileWriter> StoredFileWriter::make(std::filesystem::path directory,
                                                         std::shared_ptr<FileSystem> files,
                                                         std::shared_ptr<Scheduler> scheduler,
                                                         std::shared_ptr<SerialQueue> queue, double delay,
                                                         FailureHandler onFailure) {
    return std::shared_ptr<StoredFileWriter>(new StoredFileWriter(std::move(directory), std::move(files),
                                                                  std::move(scheduler), std::move(queue), delay,
                                                                  std::move(onFailure)));
}

StoredFileWriter::StoredFileWriter(std::filesystem::path directory, std::shared_ptr<FileSystem> files,
                                   std::shared_ptr<Scheduler> scheduler, std::shared_ptr<SerialQueue> queue,
                                   double delay, FailureHandler onFailure)
    : directory_(std::move(directory)), files_(std::move(files)), scheduler_(std::move(scheduler)),
      queue_(std::move(queue)), delayLength_(delay), onFailure_(std::move(onFailure)) {}

void StoredFileWriter::protect(const std::string& name, std::filesystem::path setAside) {
    std::lock_guard lock(shared_->mutex);
    shared_->protectedFiles[name] = std::move(setAside);
}

SaveJournal::Files StoredFileWriter::resumeInterrupted() {
    const auto journal = directory_ / SaveJournal::fileName;
    const auto read = files_->readAtMost(journal, SaveJournal::maxBytes);
    if (read.status == FileRead::Status::notFound) return {};
    const auto recorded = read.ok() ? SaveJournal::decode(read.data) : std::nullopt;
    // A journal lands whole before any file is written, so one that is not whole was never acted on.
    if (!recorded) {
        files_->remove(journal);
        return {};
    }
    SaveJournal::Files unsaved;
    for (const auto& [name, bytes] : *recorded) {
        if (!SaveJournal::writeWithLastGood(*files_, directory_, name, bytes)) unsaved[name] = bytes;
    }
    std::lock_guard lock(shared_->mutex);
    shared_->unsaved = unsaved;
    shared_->journalOnDisk = !files_->remove(journal).ok() || !unsaved.empty();
    return unsaved;
}

void StoredFileWriter::schedule(const std::string& name, std::string bytes) {
    pending_[name] = std::move(bytes);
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
        auto failed = write(*files, directory, std::move(batch), *shared);
        if (failed.empty()) return;
        scheduler->post([weak, failed = std::move(failed)] {
            if (auto self = weak.lock()) self->onFailure_(failed);
        });
    });
}

bool StoredFileWriter::recordJournal(FileSystem& files, const std::filesystem::path& directory, Shared& shared) {
    const auto journal = directory / SaveJournal::fileName;
    if (shared.unsaved.size() > 1) {
        // Written over any older journal: the old one's files are all in `unsaved`, in newer or equal versions.
        if (!files.writeAtomically(journal, SaveJournal::encode(shared.unsaved)).ok()) return false;
        shared.journalOnDisk = true;
        return true;
    }
    // A single file is atomic by itself; a journal left from before would replay older bytes over it.
    if (shared.journalOnDisk && files.exists(journal) && !files.remove(journal).ok()) return false;
    shared.journalOnDisk = false;
    return true;
}

std::vector<std::string> StoredFileWriter::write(FileSystem& files, const std::filesystem::path& directory,
                                                 Batch batch, Shared& shared) {
    std::lock_guard lock(shared.mutex);
    files.createDirectories(directory);
    // Batches run in order, so a batch's bytes are always newer than what an earlier one left unsaved.
    for (auto& [name, bytes] : batch) shared.unsaved[name] = std::move(bytes);
    std::vector<std::string> failed;
    if (shared.unsaved.empty()) return failed;
    if (!recordJournal(files, directory, shared)) {
        for (const auto& [name, bytes] : shared.unsaved) failed.push_back(name);
        return failed;
    }
    for (auto it = shared.unsaved.begin(); it != shared.unsaved.end();) {
        const auto& name = it->first;
        const auto path = directory / name;
        bool saved = true;
        if (const auto aside = shared.protectedFiles.find(name); aside != shared.protectedFiles.end()) {
            // The unusable file in place is kept under its set-aside name before the new bytes replace it.
            saved = !files.exists(path) || files.keepCopy(path, aside->second).ok();
            if (saved) shared.protectedFiles.erase(aside);
        }
        if (saved && SaveJournal::writeWithLastGood(files, directory, name, it->second)) {
            it = shared.unsaved.erase(it);
        } else {
            failed.push_back(name);
            ++it;
        }
    }
    if (shared.unsaved.empty() && shared.journalOnDisk && files.remove(directory / SaveJournal::fileName).ok()) {
        shared.journalOnDisk = false;
    }
    return failed;
}

} // namespace orvane
