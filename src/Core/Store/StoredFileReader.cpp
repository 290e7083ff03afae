#include "Core/Store/StoredFileReader.hpp"

#include "Core/Store/RingStoreError.hpp"
#include "Platform/SetAsideNote.hpp"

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
        json::decodeMember("content", StoredEnvelope::content(read.data), accept);
        return std::nullopt;
    } catch (const RingStoreError& error) {
        return error.what();
    } catch (...) {
        return json::unusableReason(std::current_exception());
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
    } else {
        try {
            saved = SaveJournal::decode(read.data);
        } catch (...) {
            failed = json::unusableReason(std::current_exception());
        }
        if (saved) failed = check(*saved);
    }
    if (!failed) return saved;

    // Its bytes never reach the data files; kept under another name, it leaves its place so no start replays it.
    std::vector<std::string> news;
    const auto kept = moveAside(path, SaveJournal::fileName, news);
    notes.push_back(withNews(std::string(SaveJournal::fileName) + " couldn't be used (" + *failed +
                                 "). Orvane left your files as they were" + setAsideNoteEnding({{"the journal", kept}}),
                             news));
    return std::nullopt;
}

void StoredFileReader::loadInto(const std::string& name, std::vector<std::string>& notes, const Accept& accept) {
    const auto path = directory_ / name;
    const auto read = readData(name);
    if (read.status == FileRead::Status::notFound) return restoreMissing(name, notes, accept);
    std::vector<std::string> news;
    const auto failed = failure(read, accept);
    if (!failed) {
        write(lastGoodPath(name), read.data, news);
        for (auto& told : news) notes.push_back(std::move(told));
        return;
    }

    // The unusable file gets a second name first; only then may anything replace it.
    const auto link = files_.linkAt(path);
    const auto kept = keepAside(path, name);
    const auto lastGoodFile = lastGoodPath(name);
    const auto lastGood = files_.readAtMost(lastGoodFile, kMaxDataFileBytes);
    const auto lastGoodFailed = failure(lastGood, accept);
    auto note = name + " couldn't be used (" + *failed + ")";
    if (!lastGoodFailed) {
        const bool restored = kept.mayGo() && write(path, lastGood.data, news);
        notes.push_back(withNews(note + ". Orvane " + (restored ? "restored" : "is using") + " the last good copy" +
                                     setAsideNoteEnding({{"your file", kept}}),
                                 news));
        return;
    }
    // Kept under its new name, the unusable file leaves its place, so the next start does not find it again.
    if (kept.mayGo()) leave(path, link, news);
    std::vector<std::pair<std::string, SetAside>> setAside{{"your file", kept}};
    if (lastGood.status != FileRead::Status::notFound) {
        // An unusable copy leaves with the file, or the next start would take the file for missing.
        note += ", nor could its last good copy (" + *lastGoodFailed + ")";
        setAside.emplace_back("the copy", moveAside(lastGoodFile, name, news));
    }
    notes.push_back(withNews(note + ". Orvane started from defaults" + setAsideNoteEnding(setAside), news));
}

void StoredFileReader::restoreMissing(const std::string& name, std::vector<std::string>& notes,
                                      const Accept& accept) {
    const auto lastGoodFile = lastGoodPath(name);
    const auto lastGood = files_.readAtMost(lastGoodFile, kMaxDataFileBytes);
    // Neither exists: a first start, or a file that was never saved.
    if (lastGood.status == FileRead::Status::notFound) return;
    std::vector<std::string> news;
    if (const auto failed = failure(lastGood, accept)) {
        // The copy is all that is left of the file: kept under another name before a save replaces it.
        const auto kept = moveAside(lastGoodFile, name, news);
        notes.push_back(withNews(name + " was missing, and its last good copy couldn't be used (" + *failed +
                                     "). Orvane started from defaults" + setAsideNoteEnding({{"the copy", kept}}),
                                 news));
        return;
    }
    // "Missing" may be a link that leads nowhere just now, such as into a folder not mounted yet: the restore
    // replaces it, and the note says where it led.
    const bool restored = write(directory_ / name, lastGood.data, news);
    notes.push_back(withNews(name + " was missing. Orvane " + (restored ? "restored" : "is using") +
                                 " the last good copy.",
                             news));
}

SetAside StoredFileReader::keepAside(const std::filesystem::path& from, const std::string& name) {
    const auto seconds = wallClock_.unixSeconds();
    auto kept = SetAside::keep(files_, from, directory_, name, seconds);
    // Its name is taken only once it can be kept, whichever is free then: a name reserved now could be taken by
    // the time.
    if (!kept.mayGo()) unmoved_[from.filename().string()] = {name, seconds};
    return kept;
}

SetAside StoredFileReader::moveAside(const std::filesystem::path& from, const std::string& name,
                                     std::vector<std::string>& news) {
    const auto link = files_.linkAt(from);
    auto kept = keepAside(from, name);
    if (kept.mayGo()) leave(from, link, news);
    return kept;
}

void StoredFileReader::leave(const std::filesystem::path& path, const std::optional<FileLink>& link,
                             std::vector<std::string>& news) {
    if (!files_.remove(path).ok() || !link) return;
    news.push_back(path.filename().string() + " was a link to “" + link->target.string() +
                   "”; Orvane removed the link" +
                   (link->leads == FileLink::Leads::file ? " and left the file it named as it was." : "."));
}

bool StoredFileReader::write(const std::filesystem::path& path, const std::string& bytes,
                             std::vector<std::string>& news) {
    const auto written = files_.writeDataFile(path, bytes);
    if (written.replacedLink) news.push_back(replacedLinkNote(path.filename().string(), *written.replacedLink));
    return written.result.ok();
}

std::string StoredFileReader::replacedLinkNote(const std::string& name, const FileLink& link) {
    const auto was = name + " was a link to “" + link.target.string() + "”";
    switch (link.leads) {
    case FileLink::Leads::file: break;
    case FileLink::Leads::other: return was + ", which isn't a file Orvane can use, so it is a file of its own now.";
    case FileLink::Leads::nowhere: return was + ", which doesn't exist, so it is a file of its own now.";
    }
    return was + " that Orvane couldn't save through safely, so it is a file of its own now. The file the link named "
                 "keeps the earlier version.";
}

std::string StoredFileReader::withNews(std::string note, const std::vector<std::string>& news) {
    for (const auto& told : news) note += " " + told;
    return note;
}

std::filesystem::path StoredFileReader::lastGoodPath(const std::string& name) const {
    return directory_ / (name + ".lastgood");
}

} // namespace orvane
