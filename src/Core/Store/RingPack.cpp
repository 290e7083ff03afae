#include "Core/Store/RingPack.hpp"

#include "Base/Support/Text.hpp"
#include "Core/Store/RingStoreError.hpp"
#include "Core/Store/StoredList.hpp"

#include <algorithm>

namespace orvane {
namespace {

constexpr std::string_view kNotLocal = "Choose a local Ring file";

} // namespace

RingPack RingPack::make(RingDefinition ring, const KnobsFile& knobs) {
    RingPack pack;
    const auto used = ring.knobIDs();
    std::copy_if(knobs.custom.begin(), knobs.custom.end(), std::back_inserter(pack.custom),
                 [&](const CustomKnobDefinition& knob) { return used.count(knob.id) > 0; });
    pack.ring = std::move(ring);
    return pack;
}

void RingPack::write(FileSystem& files, const std::filesystem::path& path) const {
    const auto bytes = json::pretty(toJson());
    if (bytes.size() > maxBytes) throw RingStoreError::invalid("Ring exceeds pack size limit");
    if (const auto result = files.writeAtomically(path, bytes); !result.ok()) throw FileError(result.error);
}

std::optional<std::filesystem::path> RingPack::localPath(std::string_view location) {
    constexpr std::string_view scheme = "file://";
    if (location.substr(0, scheme.size()) == scheme) {
        location.remove_prefix(scheme.size());
        // "file:///path" or "file://localhost/path"; another host is not this machine.
        if (location.substr(0, 9) == "localhost") location.remove_prefix(9);
        const auto decoded = text::percentDecoded(location);
        if (!decoded || decoded->empty() || decoded->front() != '/' || decoded->find('\0') != std::string::npos) {
            return std::nullopt;
        }
        return std::filesystem::path(*decoded);
    }
    if (location.empty() || location.front() != '/' || location.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    return std::filesystem::path(location);
}

RingPack RingPack::read(FileSystem& files, std::string_view location) {
    const auto path = localPath(location);
    if (!path || !files.isRegularFile(*path)) throw RingStoreError::invalid(std::string(kNotLocal));
    // One byte past the limit tells a file of exactly the limit from a longer one.
    const auto read = files.readPrefix(*path, maxBytes + 1);
    if (read.status == FileRead::Status::notFound) throw RingStoreError::invalid(std::string(kNotLocal));
    if (!read.ok()) throw FileError(read.error);
    if (read.data.size() > maxBytes) throw RingStoreError::invalid("A Ring pack must be under 256 KB");
    return fromJson(json::parse(read.data));
}

json::Json RingPack::toJson() const {
    return {{"version", version},
            {"ring", ring.toJson()},
            {"custom", stored::array(custom, [](const CustomKnobDefinition& k) { return k.toJson(); })}};
}

RingPack RingPack::fromJson(const json::Json& value) {
    json::requireObject(value);
    RingPack pack;
    pack.version = json::requiredInt(value, "version");
    pack.ring = RingDefinition::fromJson(json::required(value, "ring"));
    pack.custom = stored::list(json::required(value, "custom"), "custom", CustomKnobDefinition::fromJson);
    return pack;
}

} // namespace orvane
