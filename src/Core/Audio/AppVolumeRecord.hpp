#pragma once

#include "Base/Support/SerialQueue.hpp"
#include "Platform/FileSystem.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// What the App Volume routes changed on the sound server, written down while any route stands, so that a start after
// the program was killed finds what its routes had lowered and can put it back. The program's own scratch file: a
// link in its place is neither read through nor written through, but replaced. Written on a queue of its own, the
// latest state winning; read once, at start.
class AppVolumeRecord {
public:
    // A volume group the routes wrote to: what the server kept for it before, and the levels the routes' streams of
    // the group had from them then or a moment before (any of which the server may since have kept for it).
    struct Group {
        std::string name;
        std::optional<float> before;
        std::vector<float> written;
        bool operator==(const Group&) const = default;
    };
    // A stream a route turned down: its volume before, and the level the route gave it.
    struct Stream {
        std::uint32_t id = 0;
        std::int32_t pid = 0;
        std::string group;
        float original = 1;
        float level = 1;
        bool operator==(const Stream&) const = default;
    };
    struct Contents {
        std::vector<Group> groups;
        std::vector<Stream> streams;
        bool operator==(const Contents&) const = default;
    };

    static constexpr const char* kFileName = "app-volume.json";

    AppVolumeRecord(std::shared_ptr<FileSystem> files, std::filesystem::path path, std::shared_ptr<SerialQueue> queue);

    // What an earlier run left; nothing when there is none. A record that can't be used, or a link in its place, is
    // logged and goes.
    std::optional<Contents> read();
    // Writes `contents` down, or removes the record when there is nothing.
    void write(const std::optional<Contents>& contents);

    static std::string encode(const Contents& contents);
    // Nothing for a record that isn't one.
    static std::optional<Contents> decode(const std::string& text);

private:
    struct Pending;

    std::shared_ptr<FileSystem> files_;
    std::filesystem::path path_;
    std::shared_ptr<SerialQueue> queue_;
    std::shared_ptr<Pending> pending_;
};

} // namespace orvane
