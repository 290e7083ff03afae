#include "Core/Store/StoredFileReader.hpp"

#include "Core/Store/RingStoreError.hpp"

#include <exception>

namespace orvane {

StoredFileReader::StoredFileReader(FileSystem& files, const WallClock& wallClock, std::filesystem::path directory)
    : files_(files), wallClock_(wallClock), directory_(std::move(directory)) {}

FileRead StoredFileReader::readData(const std::string& name) {
    if (const auto it = unsaved_.find(name); it != unsaved_.end()) return {FileRead::Status::ok, it->second, ""};
    return files_.readAtMost(directory_ / name, kMaxDataFileBytes);
}

std::string StoredFileReader::readProblem(const FileRead& read, std::size_t limit) {
    switch (read.status) {
    case FileRead::Status::notFound: return "it's missing";
    case FileRead::Status::unreadable: return "it can't be read: " + read.error;
    case FileRead::Status::ok:
    case FileRead::Status::tooLarge: break;
    }
    return "it's larger than " + std::to_string(limit / (1024 * 1024)) + " MB";
}

std::optional<std::string> StoredFileReader::failure(const FileRead& read, const Accept& accept) {
    if (!read.ok()) return readProblem(read, kMaxDataFileBytes);
    try {
        accept(StoredEnvelope::content(read.data));
        return std::nullopt;
    } catch (const RingStoreError& error) {
        return error.what();
    } catch (...) {
        // Malformed JSON, a missing or mistyped key, or a document too big to hold in memory.
        return "it isn't valid JSON";
    }
}

std::optional<SaveJournal::Files> StoredFileReader::journal(std::vector<std::string>& notes,
                                                            const JournalCheck& check) {
    const auto path = directory_ / SaveJournal::fileName;
    const auto read = files_.readAtMost(path, SaveJournal::maxBytes);
    if (read.status == FileRead::Status::notFound) return std::nullopt;
    std::optional<SaveJournal::Files> saved;
    std::optional<std::string> failed;
    if (!read.ok()) {
        failed = readProblem(read, SaveJournal::maxBytes);
    } else if (saved = SaveJournal::decode(read.data); !saved) {
        failed = "it isn't valid JSON";
    } else {
        failed = check(*saved);
    }
    if (!failed) return saved;

    // Its bytes never reach the data files; kept under another name, it leaves its place so no start replays it.
    const auto kept = keepAside(path, SaveJournal::fileName);
    if (kept.keptAs) files_.remove(path);
    notes.push_back(std::string(SaveJournal::fileName) + " couldn't be used (" + *failed +
                    "). Orvane left your files as they were" + keptEnding(kept, "the journal"));
    return std::nullopt;
}

void StoredFileReader::loadInto(const std::string& name, std::vector<std::string>& notes, const Accept& accept) {
    const auto path = directory_ / name;
    const auto read = readData(name);
    if (read.status == FileRead::Status::notFound) return restoreMissing(name, notes, accept);
    const auto failed = failure(read, accept);
    if (!failed) {
        files_.writeAtomically(lastGoodPath(name), read.data);
        return;
    }

    // The unusable file gets a second name first; only then may anything replace it.
    const auto kept = keepAside(path, name);
    const auto lastGood = files_.readAtMost(lastGoodPath(name), kMaxDataFileBytes);
    std::string outcome;
    if (!failure(lastGood, accept)) {
        const bool restored = kept.keptAs && files_.writeAtomically(path, lastGood.data).ok();
        outcome = restored ? "Orvane restored the last good copy" : "Orvane is using the last good copy";
    } else {
        outcome = "Orvane started from defaults";
        // Kept under its new name, the unusable file leaves its place, so the next start does not find it again.
        if (kept.keptAs) files_.remove(path);
    }
    notes.push_back(name + " couldn't be used (" + *failed + "). " + outcome + keptEnding(kept, "your file"));
}

void StoredFileReader::restoreMissing(const std::string& name, std::vector<std::string>& notes,
                                      const Accept& accept) {
    const auto lastGoodFile = lastGoodPath(name);
    const auto lastGood = files_.readAtMost(lastGoodFile, kMaxDataFileBytes);
    // Neither exists: a first start, or a file that was never saved.
    if (lastGood.status == FileRead::Status::notFound) return;
    if (const auto failed = failure(lastGood, accept)) {
        // The copy is all that is left of the file: kept under another name before a save replaces it.
        const auto kept = keepAside(lastGoodFile, name);
        if (kept.keptAs) files_.remove(lastGoodFile);
        notes.push_back(name + " was missing, and its last good copy couldn't be used (" + *failed +
                        "). Orvane started from defaults" + keptEnding(kept, "the copy"));
        return;
    }
    const bool restored = files_.writeAtomically(directory_ / name, lastGood.data).ok();
    notes.push_back(name + " was missing. " +
                    (restored ? "Orvane restored the last good copy." : "Orvane is using the last good copy."));
}

SetAside StoredFileReader::keepAside(const std::filesystem::path& from, const std::string& name) {
    const auto seconds = wallClock_.unixSeconds();
    auto kept = SetAside::keep(files_, from, directory_, name, seconds);
    if (!kept.keptAs) {
        unmoved_[from.filename().string()] =
            directory_ / SetAside::freeName(files_, directory_, name, seconds)
                             .value_or(SetAside::nameFor(name, seconds, SetAside::maxNumber + 1));
    }
    return kept;
}

std::string StoredFileReader::keptEnding(const SetAside& kept, const std::string& what) {
    if (kept.keptAs) return " and kept " + what + " as " + *kept.keptAs + ".";
    return "; " + what + " stays where it is, as it couldn't be set aside (" + kept.error + ").";
}

std::filesystem::path StoredFileReader::lastGoodPath(const std::string& name) const {
    return directory_ / (name + ".lastgood");
}

} // namespace orvane
