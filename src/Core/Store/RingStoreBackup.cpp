#include "Core/Store/OrvaneBackup.hpp"
#include "Core/Store/RingStore.hpp"
#include "Core/Store/RingStoreError.hpp"

namespace orvane {

void RingStore::exportBackup(const std::filesystem::path& path) const {
    const OrvaneBackup backup{OrvaneBackup::currentVersion, rings(), knobs(), settings()};
    const auto bytes = json::pretty(backup.toJson());
    // A backup holds everything the data files do, so it is as private as they are.
    if (const auto result = services_.fileSystem->writeAtomically(path, bytes); !result.ok()) {
        throw FileError(result.error);
    }
}

void RingStore::importBackup(const std::filesystem::path& path) {
    const auto name = path.filename().string();
    // A backup comes from anywhere; a whole setup is far smaller than a data file may be, so a larger file is not
    // one of ours and is never read whole.
    const auto read = services_.fileSystem->readAtMost(path, kMaxDataFileBytes);
    const auto notABackup = [&] { return RingStoreError::unreadable(name + " isn't an Orvane backup"); };
    if (read.status == FileRead::Status::tooLarge) {
        throw RingStoreError::unreadable(name + " is larger than " + megabytes(kMaxDataFileBytes) +
                                         ", more than Orvane can import");
    }
    if (!read.ok()) throw RingStoreError::unreadable("Couldn't read " + name);

    OrvaneBackup backup;
    try {
        backup = OrvaneBackup::fromJson(json::parse(read.data));
    } catch (const json::DecodeError&) {
        throw notABackup();
    } catch (const json::Json::exception&) {
        throw notABackup();
    }
    if (backup.orvaneBackup > OrvaneBackup::currentVersion) {
        throw RingStoreError::unsupportedSchema(backup.orvaneBackup);
    }
    validate(backup.knobs);
    validate(backup.rings, backup.knobs);

    // An import never switches Recent Clips on: clip history is kept only where the user turned it on here.
    auto imported = backup.settings.validated();
    imported.recentClips = settings().recentClips && imported.recentClips;
    checkStoredSize(knobsFileName, backup.knobs.toJson());
    checkStoredSize(ringsFileName, backup.rings.toJson());
    checkStoredSize(settingsFileName, imported.toJson());
    replaceData(std::move(backup.knobs), std::move(backup.rings), std::move(imported));
    enqueue(knobsFileName, knobs());
    enqueue(ringsFileName, rings());
    enqueue(settingsFileName, settings());
}

void RingStore::replaceData(KnobsFile knobs, RingsFile rings, std::optional<OrvaneSettings> settings) {
    const bool knobsChanged = knobs_.setQuietly(std::move(knobs));
    const bool ringsChanged = rings_.setQuietly(std::move(rings));
    const bool settingsChanged = settings && settings_.setQuietly(std::move(*settings));
    compile();
    if (knobsChanged) knobs_.notify();
    if (ringsChanged) rings_.notify();
    if (settingsChanged) settings_.notify();
}

} // namespace orvane
