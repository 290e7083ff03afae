#pragma once

#include "Core/Store/SaveJournal.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Core/Support/Clock.hpp"
#include "Platform/FileSystem.hpp"

#include <functional>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// Reads the data files at start-up. A file that cannot be used (damaged, failing its checks, unreadable or over
// kMaxDataFileBytes) is kept under "<stem>-unreadable-<unix seconds>.json" (numbered "-2", "-3" … when that name
// is taken; nothing is ever replaced) and replaced by its ".lastgood" copy when that copy passes the same checks;
// either way one note tells the user what really happened. The file leaves its place only once its copy exists,
// so a crash or a full disk part-way loses nothing. Only a file that does not exist counts as missing.
class StoredFileReader {
public:
    // `unsaved`: files whose newest bytes are still only in the save journal; they are read from there.
    StoredFileReader(FileSystem& files, const WallClock& wallClock, std::filesystem::path directory,
                     SaveJournal::Files unsaved);

    // The value of file `name`, made by `decode` (content → value, throwing when it does not decode or fails its
    // check), or nothing when the file is missing or neither it nor its last good copy can be used.
    template <class Decode>
    auto load(const std::string& name, std::vector<std::string>& notes, Decode decode)
        -> std::optional<decltype(decode(json::Json()))> {
        std::optional<decltype(decode(json::Json()))> value;
        loadInto(name, notes, [&](const json::Json& content) { value = decode(content); });
        return value;
    }

    // Files that could not be set aside and stay in place, each with the path to keep it under before it is
    // replaced.
    const std::map<std::string, std::filesystem::path>& unmoved() const { return unmoved_; }

private:
    // Runs `accept` on the content of the file, else of its last good copy, until one does not throw.
    void loadInto(const std::string& name, std::vector<std::string>& notes,
              const std::function<void(const json::Json&)>& accept);
    FileRead readData(const std::string& name);
    // Nothing when `accept` took the file's content; otherwise the reason the user reads: a RingStoreError's own
    // sentence, "it isn't valid JSON" for anything else that went wrong decoding.
    static std::optional<std::string> decodeInto(const FileRead& read,
                                                 const std::function<void(const json::Json&)>& accept);
    std::filesystem::path lastGoodPath(const std::string& name) const;

    FileSystem& files_;
    const WallClock& wallClock_;
    std::filesystem::path directory_;
    SaveJournal::Files unsaved_;
    std::map<std::string, std::filesystem::path> unmoved_;
};

} // namespace orvane
