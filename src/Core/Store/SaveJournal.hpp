#pragma once

#include "Platform/FileSystem.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Makes a save that changes several data files all-or-nothing. The new bytes of every file go into one journal,
// written atomically before the first file is touched and removed once the last one is on disk; a journal found at
// start-up belongs to a save that was cut off, which is then completed from it once every file in it passes the
// checks a save passes (a journal that does not is set aside). The data files themselves keep their names and
// formats.
class SaveJournal {
public:
    static constexpr const char* fileName = "saving.journal";
    // Every file of a save: up to three data files, each at most kMaxDataFileBytes, escaped into strings.
    static constexpr std::size_t maxBytes = 8 * kMaxDataFileBytes;

    using Files = std::map<std::string, std::string>; // file name → bytes

    static std::string encode(const Files& files);
    // The files of a journal; throws json::DecodeError when the bytes are not one (only plain file names are
    // accepted).
    static Files decode(std::string_view bytes);
};

} // namespace orvane
