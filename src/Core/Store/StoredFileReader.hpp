#pragma once

#include "Base/Support/Clock.hpp"
#include "Core/Store/SaveJournal.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/SetAside.hpp"

#include <functional>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

// Reads the data files at start-up. A file that cannot be used (damaged, failing its checks, unreadable or over
// kMaxDataFileBytes) is kept under "<stem>-unreadable-<unix seconds>.json" (numbered "-2", "-3" … when that name
// is taken; nothing is ever replaced) and replaced by its ".lastgood" copy when that copy passes the same checks;
// either way one note tells the user what really happened, a link in the file's place and where it led included.
// The file leaves its place only once its copy exists, so a crash or a full disk part-way loses nothing; a pipe, or
// a link to no file, to another user's file or to one of the user's that can't be copied, leaves at once, as the
// file it leads to stays where it is, and the note says so. A link of the
// user's that saves are written through keeps its file beside that file, under the same set-aside name, before the
// last good copy is written through it. Only a file that does not exist counts as missing; a missing
// file whose last good copy exists is put back from that copy, with a note, and a last good copy that cannot be
// used is set aside like the file, so nothing but a good load or a save ever replaces it.
class StoredFileReader {
public:
    using Accept = std::function<void(const json::Json&)>;
    // The files of a save journal → why they fail the checks a save passes, or nothing when they pass.
    using JournalCheck = std::function<std::optional<std::string>(const SaveJournal::Files&)>;

    StoredFileReader(FileSystem& files, const WallClock& wallClock, std::filesystem::path directory);

    // The journal of a save that a crash cut off, when there is one and `check` accepts its files. One that is not
    // a journal or fails the check is set aside with a note, and the files are loaded as they are.
    std::optional<SaveJournal::Files> journal(std::vector<std::string>& notes, const JournalCheck& check);
    // Files whose newest bytes are still only in the save journal; from now on they are read from there.
    void readFromJournal(SaveJournal::Files unsaved) { unsaved_ = std::move(unsaved); }

    // The value of file `name`, made by `decode` (content → value, throwing when it does not decode or fails its
    // check), or nothing when neither the file nor its last good copy exists or can be used.
    template <class Decode>
    auto load(const std::string& name, std::vector<std::string>& notes, Decode decode)
        -> std::optional<decltype(decode(json::Json()))> {
        std::optional<decltype(decode(json::Json()))> value;
        loadInto(name, notes, [&](const json::Json& content) { value = decode(content); });
        return value;
    }

    // Changing nothing: whether `accept` takes the content of file `name`, else of its last good copy.
    bool peek(const std::string& name, const Accept& accept);

    // Nothing when `accept` took the content of what was read; otherwise the reason the user reads: a
    // RingStoreError's own sentence, else `json::unusableReason`.
    static std::optional<std::string> failure(const FileRead& read, const Accept& accept);

    // Files that could not be set aside and stay in place, by their names in the folder, each with the set-aside
    // name to keep it under before it is replaced.
    const std::map<std::string, SetAside::Due>& unmoved() const { return unmoved_; }

    // Told when a write replaced the link that file `name` was with a file of its own: where the link led, and why
    // it wasn't written through.
    static std::string replacedLinkNote(const std::string& name, const FileLink& link);

private:
    // Runs `accept` on the content of the file, else of its last good copy, until one does not throw.
    void loadInto(const std::string& name, std::vector<std::string>& notes, const Accept& accept);
    // A missing file: put back from its last good copy when there is one.
    void restoreMissing(const std::string& name, std::vector<std::string>& notes, const Accept& accept);
    FileRead readData(const std::string& name);
    // Why a read of at most `limit` bytes gave no content to decode.
    static std::string readProblem(const FileRead& read, std::size_t limit);
    // Gives the unusable file at `from` the set-aside name of file `name`; when that fails, it stays in `unmoved`.
    SetAside keepAside(const std::filesystem::path& from, const std::string& name);
    // As keepAside, and once kept (or when it held nothing to keep), the file leaves `from`.
    SetAside moveAside(const std::filesystem::path& from, const std::string& name, std::vector<std::string>& news);
    // Removes what is at `path`, once nothing of it can be lost; `link` is what it was, when a link.
    void leave(const std::filesystem::path& path, const std::optional<FileLink>& link,
               std::vector<std::string>& news);
    // Writes a data file; whether it was written. A link the write replaced joins `news`, what happened to the
    // user's links, told after the note they belong to.
    bool write(const std::filesystem::path& path, const std::string& bytes, std::vector<std::string>& news);
    static std::string withNews(std::string note, const std::vector<std::string>& news);
    std::filesystem::path lastGoodPath(const std::string& name) const;

    FileSystem& files_;
    const WallClock& wallClock_;
    std::filesystem::path directory_;
    SaveJournal::Files unsaved_;
    std::map<std::string, SetAside::Due> unmoved_;
};

} // namespace orvane
