#include "Core/Store/StoredFileWriter.hpp"

#include <algorithm>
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

void StoredFileWriter::schedule(const std::string& name, std::string bytes) {
    const auto sequence = nextSequence_++;
    latest_[name] = sequence;
    pending_[name] = {std::move(bytes), sequence};
    if (delay_.isActive()) return;
    delay_ = scheduler_->after(delayLength_, [weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->delay_ = ScopedTask();
            self->writePending();
        }
    });
}

void StoredFileWriter::flush() {
    delay_.cancel();
    // Earlier batches finish first, so a file they failed to write is pending again before this last batch.
    queue_->drain();
    reclaimFailed();
    writePending();
    queue_->drain();
}

std::vector<std::string> StoredFileWriter::pendingNames() const {
    std::vector<std::string> names;
    for (const auto& [name, version] : pending_) names.push_back(name);
    return names;
}

void StoredFileWriter::writePending() {
    if (pending_.empty()) return;
    auto batch = std::exchange(pending_, {});
    queue_->async([files = files_, directory = directory_, batch = std::move(batch), shared = shared_,
                   scheduler = scheduler_, weak = weak_from_this()] {
        auto failed = write(*files, directory, batch, *shared);
        if (failed.empty()) return;
        scheduler->post([weak, failed = std::move(failed)] {
            if (auto self = weak.lock()) {
                self->reclaimFailed();
                self->onFailure_(failed);
            }
        });
    });
}

void StoredFileWriter::reclaimFailed() {
    Batch failed;
    {
        std::lock_guard lock(shared_->mutex);
        failed = std::exchange(shared_->failed, {});
    }
    for (auto& [name, version] : failed) {
        if (latest_[name] == version.sequence && !pending_.count(name)) pending_[name] = std::move(version);
    }
}

std::vector<std::string> StoredFileWriter::write(FileSystem& files, const std::filesystem::path& directory,
                                                 const Batch& batch, Shared& shared) {
    files.createDirectories(directory);
    std::vector<std::string> failed;
    for (const auto& [name, version] : batch) {
        const auto path = directory / name;
        bool saved = true;
        {
            std::lock_guard lock(shared.mutex);
            if (const auto it = shared.protectedFiles.find(name); it != shared.protectedFiles.end()) {
                if (!files.exists(path) || files.move(path, it->second).ok()) {
                    shared.protectedFiles.erase(it);
                } else {
                    saved = false;
                }
            }
        }
        saved = saved && files.writeAtomically(path, version.bytes).ok() &&
                files.writeAtomically(directory / (name + ".lastgood"), version.bytes).ok();
        if (saved) continue;
        failed.push_back(name);
        std::lock_guard lock(shared.mutex);
        shared.failed[name] = version;
    }
    std::sort(failed.begin(), failed.end());
    return failed;
}

} // namespace orvane
