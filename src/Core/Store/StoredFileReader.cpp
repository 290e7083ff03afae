#include "Core/Store/StoredFileReader.hpp"

#include "Core/Store/RingStoreError.hpp"
#include "Platform/SetAside.hpp"

#include <exception>

namespace orvane {
StoredFileReader::StoredFileReader(FileSystem& files, const WallClock& wallClock, std::filesystem::path directory,
                                   SaveJournal::Files unsaved)
    : files_(files), wallClock_(wallClock), directory_(std::move(directory)), unsaved_(std::move(unsaved)) {}

FileRead StoredFileReader::readData(const std::string& name) {
    if (const auto it = unsaved_.find(name); it != unsaved_.end()) return {FileRead::Status::ok, it->second, ""};
    return files_.readAtMost(directory_ / name, kMaxDataFileBytes);
}

std::optional<std::string> StoredFileReader::decodeInto(const FileRead& read,
                                                        const std::function<void(const json::Json&)>& accept) {
    switch (read.status) {
    case FileRead::Status::ok: break;
    case FileRead::Status::notFound: return "it's missing";
    case FileRead::Status::unreadable: return "it can't be read: " + read.error;
    case FileRead::Status::tooLarge: return "it's larger than 16 MB";
    }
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

void StoredFileReader::loadInto(const std::string& name, std::vector<std::string>& notes,
                                const std::function<void(const json::Json&)>& accept) {
    const auto path = directory_ / name;
    const auto read = readData(name);
    if (read.status == FileRead::Status::notFound) return;
    const auto failure = decodeInto(read, accept);
    if (!failure) {
        files_.writeAtomically(lastGoodPath(name), read.data);
        return;
    }

    // The unusable file gets a second name first; only then may anything replace it.
    const auto kept = SetAside::keep(files_, directory_, name, wallClock_.unixSeconds());
    const auto& setAside = kept.keptAs;
    const auto lastGood = files_.readAtMost(lastGoodPath(name), kMaxDataFileBytes);
    const bool lastGoodUsed = !decodeInto(lastGood, accept);

    std::string outcome;
    if (lastGoodUsed) {
        const bool restored = setAside && files_.writeAtomically(path, lastGood.data).ok();
        outcome = restored ? "Orvane restored the last good copy" : "Orvane is using the last good copy";
    } else {
        outcome = "Orvane started from defaults";
        // Kept under its new name, the unusable file leaves its place, so the next start does not find it again.
        if (setAside) files_.remove(path);
    }
    if (setAside) {
        outcome += " and kept your file as " + *setAside + ".";
    } else {
        const auto seconds = wallClock_.unixSeconds();
        unmoved_[name] = directory_ / SetAside::freeName(files_, directory_, name, seconds)
                                          .value_or(SetAside::nameFor(name, seconds, SetAside::maxNumber + 1));
        outcome += "; your file stays where it is, as it couldn't be set aside (" + kept.error + ").";
    }
    notes.push_back(name + " couldn't be used (" + *failure + "). " + outcome);
}

std::filesystem::path StoredFileReader::lastGoodPath(const std::string& name) const {
    return directory_ / (name + ".lastgood");
}

} // namespace orvane
