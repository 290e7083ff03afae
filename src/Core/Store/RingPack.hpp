#pragma once

#include "Base/Support/Json.hpp"
#include "Core/Store/CustomKnobDefinition.hpp"
#include "Core/Store/KnobsFile.hpp"
#include "Core/Store/RingDefinition.hpp"
#include "Platform/FileSystem.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace orvane {

// One Ring with the Custom Knobs it uses, as one user hands it to another in a ".orvanering" file. It never carries
// quick levels or anything else of the sender's, and reading one only decodes it: nothing in it runs.
struct RingPack {
    static constexpr std::int64_t currentVersion = 1;
    static constexpr std::size_t maxBytes = 262144;
    static constexpr const char* fileExtension = ".orvanering";

    std::int64_t version = currentVersion;
    RingDefinition ring;
    std::vector<CustomKnobDefinition> custom; // in the order of the source KnobsFile

    // The Ring with the Custom Knobs of `knobs` it refers to (centre and Knob slices, groups included).
    static RingPack make(RingDefinition ring, const KnobsFile& knobs);

    // Writes the pack atomically. Throws RingStoreError(invalid) "Ring exceeds pack size limit", writing nothing,
    // when it encodes to more than maxBytes; FileError when the write fails.
    void write(FileSystem& files, const std::filesystem::path& path) const;
    // Reads and decodes a pack from an absolute path or a "file:" URL. Throws RingStoreError(invalid) "Choose a
    // local Ring file" for anything but a local regular file and "A Ring pack must be under 256 KB" for a larger
    // one; FileError when it cannot be read; json::DecodeError when it is not a pack.
    static RingPack read(FileSystem& files, std::string_view location);
    // The local path that `location` names: an absolute path, or a "file:" URL with its escapes decoded.
    static std::optional<std::filesystem::path> localPath(std::string_view location);

    // {"custom": [...], "ring": {...}, "version": n}; unknown keys are ignored on reading.
    json::Json toJson() const;
    static RingPack fromJson(const json::Json& value);

    bool operator==(const RingPack&) const = default;
};

} // namespace orvane
