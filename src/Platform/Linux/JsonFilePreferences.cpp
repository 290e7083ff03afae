/*
 * Holds every preference in memory as one JSON object, read once at construction, and writes the
 * whole object back on each set and on each remove that finds its key. One mutex guards the
 * values, the notes, the last failure and the listener. The listener is called after the mutex is
 * released, so it may call back into this object. It hears of a save only when the outcome differs
 * from the one before.
 */
#include "Platform/Linux/JsonFilePreferences.hpp"

#include "Base/Support/Json.hpp"
#include "Base/Support/Log.hpp"
#include "Platform/SetAsideNote.hpp"

namespace orvane::linux_platform {

JsonFilePreferences::JsonFilePreferences(std::shared_ptr<FileSystem> files,
                                         std::shared_ptr<const WallClock> wallClock, std::filesystem::path path)
    : files_(std::move(files)), wallClock_(std::move(wallClock)), path_(std::move(path)) {
    // Takes no lock: no other thread can know the object during construction.
    load();
}

void JsonFilePreferences::load() {
    files_->removeLeftovers(path_.parent_path(), {path_.filename().string()});
    const auto read = files_->readAtMost(path_, kMaxDataFileBytes);
    // A first start has no file, which is no failure: the values stay empty and no note is made.
    if (read.status == FileRead::Status::notFound) return;
    std::string reason;
    if (read.ok()) {
        try {
            auto parsed = json::parse(read.data);
            json::requireObject(parsed);
            // Assigned only after the checks above, so a file that throws leaves the empty object
            // in place.
            values_ = std::move(parsed);
            return;
        } catch (const json::DecodeError&) {
            reason = json::unusableReason(std::current_exception());
        }
    } else if (read.status == FileRead::Status::tooLarge) {
        reason = "it's larger than " + megabytes(kMaxDataFileBytes);
    } else {
        reason = "it can't be read: " + read.error;
    }
    const auto name = path_.filename().string();
    const auto kept = SetAside::keep(*files_, path_.parent_path(), name, wallClock_->unixSeconds());
    // The file is removed only when the set-aside result allows it; otherwise unwritable_ makes
    // every later save fail before it touches the disk.
    if (kept.mayGo()) {
        files_->remove(path_);
    } else {
        // Its bytes may still be the user's only copy: leave it alone rather than write over it.
        unwritable_ = "the unusable file is kept in its place";
    }
    notes_.push_back(name + " couldn't be used (" + reason + "). Orvane started from defaults" +
                     setAsideNoteEnding({{"your file", kept}}));
    logLine("Orvane: " + notes_.back());
}

std::optional<nlohmann::json> JsonFilePreferences::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

void JsonFilePreferences::set(const std::string& key, const nlohmann::json& value) {
    std::optional<std::optional<std::string>> outcome;
    {
        std::lock_guard lock(mutex_);
        // The new value stays in memory even if the save fails, so value() returns it for the rest
        // of the run.
        values_[key] = value;
        outcome = save();
    }
    tell(outcome);
}

void JsonFilePreferences::remove(const std::string& key) {
    std::optional<std::optional<std::string>> outcome;
    {
        std::lock_guard lock(mutex_);
        // Removing an absent key writes nothing and tells nothing.
        if (values_.erase(key) > 0) outcome = save();
    }
    tell(outcome);
}

std::vector<std::string> JsonFilePreferences::recoveryNotes() const {
    std::lock_guard lock(mutex_);
    return notes_;
}

void JsonFilePreferences::onSaveOutcome(SaveOutcome fn) {
    std::optional<std::string> failure;
    {
        std::lock_guard lock(mutex_);
        onSaveOutcome_ = fn;
        failure = lastFailure_;
    }
    // A save that failed before anyone listened is still told.
    if (fn && failure) fn(path_.filename().string(), failure);
}

std::optional<std::optional<std::string>> JsonFilePreferences::save() {
    std::optional<std::string> failure = unwritable_;
    const auto bytes = failure ? std::string() : values_.dump(2) + "\n";
    if (!failure && bytes.size() > kMaxDataFileBytes) {
        // The next start would refuse it and lose every preference: the file on disk stays as it was.
        failure = "it would be larger than " + megabytes(kMaxDataFileBytes);
    }
    if (!failure) {
        files_->createDirectories(path_.parent_path());
        const auto written = files_->writeDataFile(path_, bytes);
        if (!written.result.ok()) failure = written.result.error;
        if (written.replacedLink) {
            logLine("Orvane: " + path_.filename().string() +
                    " was a link Orvane couldn't save through safely, so it is a file of its own now");
        }
    }
    if (failure) logLine("Orvane: couldn't save preferences: " + *failure);
    // Starts out empty, so a first save that succeeds is not told. Failing twice for one reason
    // and then succeeding tells the reason once, then the recovery.
    if (failure == lastFailure_) return std::nullopt;
    lastFailure_ = failure;
    // The outer optional is filled even when failure is empty: that pair means saving works again.
    return failure;
}

void JsonFilePreferences::tell(const std::optional<std::optional<std::string>>& outcome) {
    if (!outcome) return;
    SaveOutcome fn;
    {
        std::lock_guard lock(mutex_);
        // Copied under the lock and called outside it, as the mutex is not recursive and a
        // listener that reads a preference would deadlock.
        fn = onSaveOutcome_;
    }
    if (fn) fn(path_.filename().string(), *outcome);
}

} // namespace orvane::linux_platform
