#pragma once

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

// Reads the data files at start-up. A file that cannot be used is set aside under "<stem>-unreadable-<unix
// seconds>.json" and replaced by its ".lastgood" copy when that copy passes the same checks; either way one note
// tells the user. Only a file that does not exist counts as missing.
class StoredFileReader {
public:
    StoredFileReader(FileSystem& files, const WallClock& wallClock, std::filesystem::path directory);

    // The value of file `name`, made by `decode` (content → value, throwing when it does not decode or fails its
    // check), or nothing when the file is missing or neither it nor its last good copy can be used.
    template <class Decode>
    auto load(const std::string& name, std::vector<std::string>& notes, Decode decode)
        -> std::optional<decltype(decode(json::Json()))> {
        std::optional<decltype(decode(json::Json()))> value;
        loadInto(name, notes, [&](const json::Json& content) { value = decode(content); });
        return value;
    }

    // Files that could not be moved aside, each with the path it should have been moved to.
    const std::map<std::string, std::filesystem::path>& unmoved() const { return unmoved_; }

private:
    // Runs `accept` on the content of the file, else of its last good copy, until one does not throw.
    void loadInto(const std::string& name, std::vector<std::string>& notes,
              const std::function<void(const json::Json&)>& accept);
    std::filesystem::path lastGoodPath(const std::string& name) const;
    std::string setAsideName(const std::string& name) const;
    // The user's sentence of a RingStoreError; "it isn't valid JSON" for anything else.
    static std::string reasonOf(const std::exception_ptr& failure);

    FileSystem& files_;
    const WallClock& wallClock_;
    std::filesystem::path directory_;
    std::map<std::string, std::filesystem::path> unmoved_;
};

} // namespace orvane
