#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/Json.hpp"
#include "Base/Support/Observable.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Base/Support/Uuid.hpp"
#include "Core/Ring/Ring.hpp"
#include "Core/Store/CompiledRing.hpp"
#include "Core/Store/KnobsFile.hpp"
#include "Core/Store/OrvaneSettings.hpp"
#include "Core/Store/RingPack.hpp"
#include "Core/Store/RingsFile.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Core/Store/StoredFileWriter.hpp"
#include "Platform/FileSystem.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvane {

class Preferences;
struct Platform;

// The single owner of the user's data: the stored Rings, the Custom Knobs and quick levels, the settings, the
// Rings compiled from them and the notes about damaged or unsaved files. Main thread only; the files are written
// on a private serial queue.
class RingStore : public std::enable_shared_from_this<RingStore> {
public:
    static constexpr std::int64_t schemaVersion = StoredEnvelope::schemaVersion;
    static constexpr double coalesceDelay = 0.3;
    // The most custom Rings the Rings file may hold.
    static constexpr std::size_t maxCustomRings = 64;
    static constexpr const char* writerLabel = "app.orvane.RingStore.writer";
    static constexpr const char* ringsFileName = "rings.json";
    static constexpr const char* knobsFileName = "knobs.json";
    static constexpr const char* settingsFileName = "settings.json";

    // What the store needs of the platform.
    struct Services {
        std::shared_ptr<FileSystem> fileSystem;
        std::shared_ptr<WallClock> wallClock;   // names set-aside files
        std::shared_ptr<Scheduler> scheduler;   // the main thread
        std::shared_ptr<SerialQueue> writer;    // runs every file write

        // The platform's services with a writer queue of its own, labelled `writerLabel`.
        static Services of(const Platform& platform);
    };

    // Loads the three files from `directory` (created when missing), recovering from damaged ones, and compiles
    // the Rings. Old per-key settings are migrated from `migratingFrom` when no "settings.json" exists.
    static std::shared_ptr<RingStore> open(std::filesystem::path directory, Services services,
                                           std::shared_ptr<const Preferences> migratingFrom = nullptr);

    const std::filesystem::path& directory() const { return directory_; }

    // Each property notifies its observers only when a new value differs from the old one. Setters write no file.
    const RingsFile& rings() const { return rings_.get(); }
    const KnobsFile& knobs() const { return knobs_.get(); }
    const OrvaneSettings& settings() const { return settings_.get(); }
    const Ring& everydayRing() const { return everydayRing_.get(); }
    const std::vector<CompiledRing>& customRings() const { return customRings_.get(); }
    const std::vector<std::string>& recovery() const { return recovery_.get(); } // user-facing notes, oldest first
    // The files whose newest version could not be saved yet, each with why; they are retried with every save.
    const StoredFileWriter::Unsaved& unsaved() const { return unsaved_.get(); }

    void setRings(RingsFile value) { rings_.set(std::move(value)); }
    void setKnobs(KnobsFile value) { knobs_.set(std::move(value)); }
    void setSettings(OrvaneSettings value) { settings_.set(std::move(value)); }
    void setEverydayRing(Ring value) { everydayRing_.set(std::move(value)); }
    void setCustomRings(std::vector<CompiledRing> value) { customRings_.set(std::move(value)); }
    void setRecovery(std::vector<std::string> value) { recovery_.set(std::move(value)); }

    [[nodiscard]] Connection observeRings(std::function<void(const RingsFile&)> fn) {
        return rings_.observe(std::move(fn));
    }
    [[nodiscard]] Connection observeKnobs(std::function<void(const KnobsFile&)> fn) {
        return knobs_.observe(std::move(fn));
    }
    [[nodiscard]] Connection observeSettings(std::function<void(const OrvaneSettings&)> fn) {
        return settings_.observe(std::move(fn));
    }
    [[nodiscard]] Connection observeEverydayRing(std::function<void(const Ring&)> fn) {
        return everydayRing_.observe(std::move(fn));
    }
    [[nodiscard]] Connection observeCustomRings(std::function<void(const std::vector<CompiledRing>&)> fn) {
        return customRings_.observe(std::move(fn));
    }
    [[nodiscard]] Connection observeRecovery(std::function<void(const std::vector<std::string>&)> fn) {
        return recovery_.observe(std::move(fn));
    }
    // Another file of the data folder (the preferences) that could not be saved (`failure`), or saved again
    // (nothing): told with the store's own unsaved files.
    void noteUnsavedElsewhere(const std::string& name, const std::optional<std::string>& failure);
    [[nodiscard]] Connection observeUnsaved(std::function<void(const StoredFileWriter::Unsaved&)> fn) {
        return unsaved_.observe(std::move(fn));
    }

    // Whole-file checks; each throws the RingStoreError the user sees. Rings: the Everyday ID, unique Ring IDs and
    // every Ring built against `knobs`, then at most 64 custom Rings. Knobs: each Custom Knob's ID, uniqueness,
    // name and keystrokes, then every quick-level entry.
    static void validate(const RingsFile& rings, const KnobsFile& knobs);
    static void validate(const KnobsFile& knobs);

    // Check, store, recompile and schedule the write; a failed check throws and changes nothing.
    void update(RingsFile rings);
    // Also checks that every Ring still builds against the new Knobs; "rings.json" is not rewritten.
    void update(KnobsFile knobs);
    // Both files checked together before either is stored, so a refused Ring leaves no Knobs it brought behind.
    void update(KnobsFile knobs, RingsFile rings);
    // Sanitizes the record; an equal result changes and writes nothing.
    void update(const OrvaneSettings& settings);

    // Rebuilds the compiled Rings: the Everyday Ring, or the built-in one when it fails; the custom Rings that
    // build, in file order, disabled ones included.
    void compile();

    // Schedules file `name` with a copy of `record`, encoded in the envelope on the writer queue. A record that
    // cannot be encoded is noted as unsaved once the writer gets to it.
    template <class Record>
    void enqueue(const std::string& name, const Record& record) {
        enqueueContent(name, [record]() -> json::Json { return record.toJson(); });
    }

    // Ring packs (RingStorePacks.cpp). The checks a pack passes before anything of it is kept: its version, its
    // Custom Knobs, its Ring, no Custom Knob the Ring does not use, only catalog system Actions.
    static void validate(const RingPack& pack);
    // Adds the pack's Ring after the user's Rings, switched off and under a new ID, with the Custom Knobs it needs;
    // a pack Knob whose ID is taken by a different Knob comes in under a new ID. Returns the new Ring's ID. Throws
    // and changes nothing when the pack or the result fails a check. Nothing in a pack runs on install.
    std::string install(const RingPack& pack, UuidSource& uuids);

    // Backups (RingStoreBackup.cpp). Export writes the current data atomically; FileError when that fails.
    void exportBackup(const std::filesystem::path& path) const;
    // Replaces the Rings, Custom Knobs and settings with the backup's once all of it is checked, or throws the
    // RingStoreError the user sees and changes nothing. Recent Clips stays on only when it is on in both.
    void importBackup(const std::filesystem::path& path);

    // For the quit path: writes everything pending now and returns when it is on disk.
    void flush();
    void dismissRecovery() { setRecovery({}); }
    // "Couldn't save knobs.json, rings.json (No space left on device). Your changes are kept until Orvane quits.":
    // the files by name, each reason after the files it belongs to; a file without a reason has none.
    static std::string saveFailureNote(const StoredFileWriter::Unsaved& files);

    // Whether a write is waiting for the coalescing delay (for status and tests).
    bool isWriteWaiting() const { return writer_->isWaiting(); }

    RingStore(const RingStore&) = delete;
    RingStore& operator=(const RingStore&) = delete;

private:
    RingStore(std::filesystem::path directory, Services services);

    void load(const Preferences* migratingFrom);
    // Puts new data in place, recompiles and only then tells observers, so none sees a half-replaced store.
    void replaceData(KnobsFile knobs, RingsFile rings, std::optional<OrvaneSettings> settings);
    // At start-up: the reason the files of a save journal, together with the stored files it does not hold, fail
    // the checks a save passes, or nothing. Rings are checked against the journal's Knobs, else against
    // `storedKnobs()`; Knobs without Rings, against `storedRings()`.
    static std::optional<std::string> journalFailure(const SaveJournal::Files& saved,
                                                     const std::function<const KnobsFile&()>& storedKnobs,
                                                     const std::function<RingsFile()>& storedRings);
    void enqueueContent(const std::string& name, std::function<json::Json()> content);
    // Throws RingStoreError when `content`, stored as file `name`, would be larger than a start reads, so the user
    // hears of it before anything changes rather than from a start that refuses the file.
    static void checkStoredSize(const std::string& name, const json::Json& content);
    // Takes the writer's word on the files still unsaved: one note for the files that newly failed, and the notes
    // of files saved since taken back.
    void noteUnsaved(const StoredFileWriter::Unsaved& files);
    void tellUnsaved();

    std::filesystem::path directory_;
    Services services_;
    Observable<RingsFile> rings_;
    Observable<KnobsFile> knobs_;
    Observable<OrvaneSettings> settings_;
    Observable<Ring> everydayRing_{Ring::everyday()};
    Observable<std::vector<CompiledRing>> customRings_;
    Observable<std::vector<std::string>> recovery_;
    Observable<StoredFileWriter::Unsaved> unsaved_;
    // The save-failure notes given, each with the files it names; a note goes once all of them are saved.
    struct SaveNote {
        std::string text;
        std::set<std::string> files;
    };
    std::vector<SaveNote> saveNotes_;
    StoredFileWriter::Unsaved writerUnsaved_;
    StoredFileWriter::Unsaved unsavedElsewhere_;
    std::shared_ptr<StoredFileWriter> writer_;
};

} // namespace orvane
