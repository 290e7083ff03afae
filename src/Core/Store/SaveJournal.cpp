/*
 * Packs the contents of several files into one JSON object keyed by file name, and unpacks it
 * again.
 */
#include "Core/Store/SaveJournal.hpp"

#include "Base/Support/Json.hpp"

namespace orvane {

std::string SaveJournal::encode(const Files& files) {
    json::Json content = json::Json::object();
    for (const auto& [name, bytes] : files) content[name] = bytes;
    // The replace handler puts a replacement character where bytes aren't valid UTF-8; the default
    // one would throw.
    return json::Json{{"files", content}}.dump(-1, ' ', false, json::Json::error_handler_t::replace);
}

SaveJournal::Files SaveJournal::decode(std::string_view bytes) {
    const auto root = json::parse(bytes);
    const auto& content = json::requireObject(json::required(root, "files"), "files");
    Files files;
    for (const auto& item : content.items()) {
        // For "a/b" filename() is "b", so the names differ. "." and ".." equal their own
        // filename() and need separate tests.
        const std::filesystem::path name(item.key());
        // Only a name inside the data folder: the journal never points a write anywhere else.
        if (name.empty() || name != name.filename() || name == "." || name == "..") {
            throw json::DecodeError("The journal names a file outside the data folder.");
        }
        files[item.key()] = json::asString(item.value(), item.key());
    }
    return files;
}

} // namespace orvane
