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
    return "it's larger than " + megabytes(limit);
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

bool StoredFileReader::peek(const std::string& name, const Accept& accept) {
    return !failure(readData(name), accept) ||
           !failure(files_.readAtMost(lastGoodPath(name), kMaxDataFileBytes), accept);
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
    notes.push_back(std::string(SaveJournal::fileName) + " couldn't be used (" + *failed +
                    "). Orvane left your files as they were" +
                    keptEnding({{"the journal", moveAside(path, SaveJournal::fileName)}}));
    return std::nullopt;
}

void StoredFileReader::loadInto(const std::string& name, std::vector<std::string>& notes, const Accept& accept) {
    const auto path = directory_ / name;
    const auto read = readData(name);
    if (read.status == FileRead::Status::notFound) return restoreMissing(name, notes, accept);
    const auto failed = failure(read, accept);
    if (!failed) {
        files_.writeDataFile(lastGoodPath(name), read.data);
        return;
    }

    // The unusable file gets a second name first; only then may anything replace it.
    const auto kept = keepAside(path, name);
    const auto lastGoodFile = lastGoodPath(name);
    const auto lastGood = files_.readAtMost(lastGoodFile, kMaxDataFileBytes);
    const auto lastGoodFailed = failure(lastGood, accept);
    auto note = name + " couldn't be used (" + *failed + ")";
    if (!lastGoodFailed) {
        const bool restored = kept.keptAs && files_.writeDataFile(path, lastGood.data).result.ok();
        notes.push_back(note + ". Orvane " + (restored ? "restored" : "is using") + " the last good copy" +
                        keptEnding({{"your file", kept}}));
        return;
    }
    // Kept under its new name, the unusable file leaves its place, so the next start does not find it again.
    if (kept.keptAs) files_.remove(path);
    std::vector<std::pair<std::string, SetAside>> setAside{{"your file", kept}};
    if (lastGood.status != FileRead::Status::notFound) {
        // An unusable copy leaves with the file, or the next start would take the file for missing.
        note += ", nor could its last good copy (" + *lastGoodFailed + ")";
        setAside.emplace_back("the copy", moveAside(lastGoodFile, name));
    }
    notes.push_back(note + ". Orvane started from defaults" + keptEnding(setAside));
}

void StoredFileReader::restoreMissing(const std::string& name, std::vector<std::string>& notes,
                                      const Accept& accept) {
    const auto lastGoodFile = lastGoodPath(name);
    const auto lastGood = files_.readAtMost(lastGoodFile, kMaxDataFileBytes);
    // Neither exists: a first start, or a file that was never saved.
    if (lastGood.status == FileRead::Status::notFound) return;
    if (const auto failed = failure(lastGood, accept)) {
        // The copy is all that is left of the file: kept under another name before a save replaces it.
        notes.push_back(name + " was missing, and its last good copy couldn't be used (" + *failed +
                        "). Orvane started from defaults" + keptEnding({{"the copy", moveAside(lastGoodFile, name)}}));
        return;
    }
    const bool restored = files_.writeDataFile(directory_ / name, lastGood.data).result.ok();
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

SetAside StoredFileReader::moveAside(const std::filesystem::path& from, const std::string& name) {
    auto kept = keepAside(from, name);
    if (kept.keptAs) files_.remove(from);
    return kept;
}

std::string StoredFileReader::keptEnding(const std::vector<std::pair<std::string, SetAside>>& kept) {
    std::string keptNames;
    std::string stuck;
    for (const auto& [what, setAside] : kept) {
        if (setAside.keptAs) {
            keptNames += (keptNames.empty() ? " and kept " : " and ") + what + " as " + *setAside.keptAs;
        } else {
            stuck += "; " + what + " stays where it is, as it couldn't be set aside (" + setAside.error + ")";
        }
    }
    return keptNames + stuck + ".";
}

std::filesystem::path StoredFileReader::lastGoodPath(const std::string& name) const {
    return directory_ / (name + ".lastgood");
}

} // namespace orvane
