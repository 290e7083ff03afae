/*
 * Keeps what App Volume changed as one JSON file, so that a later run can read it back. write()
 * turns the contents into text on the calling thread and leaves it in a slot shared with a job on
 * the queue, and that job replaces or removes the file. While a job waits, further writes only
 * replace the slot, so a burst ends in one change on disk with the newest state. read() goes to
 * the file directly on the calling thread, so it doesn't see a write that is still queued.
 */
#include "Core/Audio/AppVolumeRecord.hpp"

#include "Base/Support/Json.hpp"
#include "Base/Support/Log.hpp"

#include <limits>
#include <mutex>

namespace orvane {
namespace {

using json::Json;

// A record of a few routes is a few hundred bytes; anything much larger is not one of ours.
constexpr std::size_t kMaxRecordBytes = 256 * 1024;

// A volume as a sound server holds one.
float volumeIn(const Json& value, std::string_view key) {
    const double v = json::asDouble(value, key);
    // Written as a negation so that a NaN, for which both comparisons are false, is refused too.
    if (!(v >= 0 && v <= 16)) throw json::DecodeError(std::string(key) + " is no volume");
    return static_cast<float>(v);
}

template <class T>
T integerIn(const Json& object, std::string_view key) {
    const auto v = json::requiredInt(object, key);
    // Compared in 64 bits before narrowing: an id of -1 is refused here, where the cast alone
    // would make it 4294967295. This needs a T whose limits fit in std::int64_t.
    if (v < std::int64_t(std::numeric_limits<T>::min()) || v > std::int64_t(std::numeric_limits<T>::max()))
        throw json::DecodeError(std::string(key) + " is out of range");
    return static_cast<T>(v);
}

const Json& arrayIn(const Json& object, std::string_view key) {
    const Json& value = json::required(object, key);
    if (!value.is_array()) throw json::DecodeError(std::string(key) + " is no list");
    return value;
}

} // namespace

// The record and its queued job share ownership of this, so the job can still run once the record
// is gone. The mutex guards both fields.
struct AppVolumeRecord::Pending {
    std::mutex mutex;
    // The bytes to write next (nothing: remove the record), while a write is queued.
    std::optional<std::string> latest;
    bool queued = false;
};

AppVolumeRecord::AppVolumeRecord(std::shared_ptr<FileSystem> files, std::filesystem::path path,
                                 std::shared_ptr<SerialQueue> queue)
    : files_(std::move(files)), path_(std::move(path)), queue_(std::move(queue)),
      pending_(std::make_shared<Pending>()) {}

std::optional<AppVolumeRecord::Contents> AppVolumeRecord::read() {
    files_->removeLeftovers(path_.parent_path(), {path_.filename().string()});
    // Whatever a link in the record's place leads to was never written here.
    if (!files_->linkAt(path_)) {
        const auto read = files_->readAtMost(path_, kMaxRecordBytes);
        if (read.status == FileRead::Status::notFound) return std::nullopt;
        if (read.ok()) {
            if (auto contents = decode(read.data)) return contents;
        }
    }
    logLine("Orvane: " + path_.filename().string() + " isn't a record of App Volume's, so it goes unused");
    // Only queues the removal, so a write() that comes before the job runs takes its place.
    write(std::nullopt);
    return std::nullopt;
}

void AppVolumeRecord::write(const std::optional<Contents>& contents) {
    {
        std::lock_guard lock(pending_->mutex);
        pending_->latest = contents ? std::optional(encode(*contents)) : std::nullopt;
        // The waiting job will take the text just stored: writing A, then B, then nothing before
        // it runs leads to a single removal.
        if (pending_->queued) return;
        pending_->queued = true;
    }
    queue_->async([pending = pending_, files = files_, path = path_] {
        std::optional<std::string> bytes;
        {
            std::lock_guard lock(pending->mutex);
            bytes = std::move(pending->latest);
            // Cleared under the same lock that takes the bytes, and before the file is touched: a
            // write() from here on queues its own job. Cleared after the file work, it would
            // strand bytes stored meanwhile.
            pending->queued = false;
        }
        if (!bytes) {
            if (files->exists(path)) (void)files->remove(path);
            return;
        }
        files->createDirectories(path.parent_path());
        // Replaces a link in its place, never writes through it.
        const auto written = files->writeAtomically(path, *bytes);
        if (!written.ok()) logLine("Orvane: couldn't note what App Volume changed: " + written.error);
    });
}

std::string AppVolumeRecord::encode(const Contents& contents) {
    Json groups = Json::array();
    for (const auto& group : contents.groups) {
        Json written = Json::array();
        for (const float level : group.written) written.push_back(json::number(level));
        // Null says that nothing was kept for the group, which differs from a kept volume of 0.
        groups.push_back({{"name", group.name},
                          {"before", group.before ? json::number(*group.before) : Json(nullptr)},
                          {"written", std::move(written)}});
    }
    Json streams = Json::array();
    for (const auto& stream : contents.streams) {
        streams.push_back({{"id", stream.id},
                           {"pid", stream.pid},
                           {"group", stream.group},
                           {"original", json::number(stream.original)},
                           {"level", json::number(stream.level)}});
    }
    return json::pretty(Json{{"groups", std::move(groups)}, {"streams", std::move(streams)}}) + "\n";
}

// All or nothing: a single stream with a level of 20 makes volumeIn() throw, and the entries
// already decoded are dropped with the rest. Exceptions other than DecodeError pass on to the
// caller.
std::optional<AppVolumeRecord::Contents> AppVolumeRecord::decode(const std::string& text) {
    try {
        const Json root = json::parse(text);
        json::requireObject(root, "record");
        Contents contents;
        for (const auto& entry : arrayIn(root, "groups")) {
            json::requireObject(entry, "group");
            Group group{json::requiredString(entry, "name"), std::nullopt, {}};
            if (const Json* before = json::optional(entry, "before")) group.before = volumeIn(*before, "before");
            for (const auto& level : arrayIn(entry, "written")) group.written.push_back(volumeIn(level, "written"));
            contents.groups.push_back(std::move(group));
        }
        for (const auto& entry : arrayIn(root, "streams")) {
            json::requireObject(entry, "stream");
            contents.streams.push_back({integerIn<std::uint32_t>(entry, "id"), integerIn<std::int32_t>(entry, "pid"),
                                        json::requiredString(entry, "group"),
                                        volumeIn(json::required(entry, "original"), "original"),
                                        volumeIn(json::required(entry, "level"), "level")});
        }
        return contents;
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
}

} // namespace orvane
