#include "Core/Store/RingStore.hpp"

#include "Base/Support/Log.hpp"
#include "Core/Store/KnobFinder.hpp"
#include "Core/Store/RingBuilder.hpp"
#include "Core/Store/RingStoreError.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Core/Store/StoredFileReader.hpp"
#include "Platform/Platform.hpp"
#include "Platform/Preferences.hpp"

#include <algorithm>
#include <iterator>

namespace orvane {

RingStore::Services RingStore::Services::of(const Platform& platform) {
    return {platform.fileSystem, platform.wallClock, platform.scheduler,
            std::make_shared<ThreadSerialQueue>(writerLabel)};
}

std::shared_ptr<RingStore> RingStore::open(std::filesystem::path directory, Services services,
                                           std::shared_ptr<const Preferences> migratingFrom) {
    std::shared_ptr<RingStore> store(new RingStore(std::move(directory), std::move(services)));
    store->writer_ = StoredFileWriter::make(
        store->directory_, store->services_.fileSystem, store->services_.scheduler, store->services_.writer,
        coalesceDelay,
        [weak = std::weak_ptr<RingStore>(store)](const StoredFileWriter::Unsaved& unsaved) {
            if (auto self = weak.lock()) self->noteUnsaved(unsaved);
        },
        [weak = std::weak_ptr<RingStore>(store)](const StoredFileWriter::ReplacedLinks& links) {
            auto self = weak.lock();
            if (!self) return;
            auto notes = self->recovery();
            for (const auto& [name, link] : links) {
                notes.push_back(StoredFileReader::replacedLinkNote(name, link));
                logLine("Orvane: " + notes.back());
            }
            self->setRecovery(std::move(notes));
        });
    store->load(migratingFrom.get());
    return store;
}

RingStore::RingStore(std::filesystem::path directory, Services services)
    : directory_(std::move(directory)), services_(std::move(services)) {}

namespace {

KnobsFile checkedKnobs(const json::Json& content) {
    auto knobs = KnobsFile::fromJson(content);
    RingStore::validate(knobs);
    return knobs;
}

RingsFile checkedRings(const json::Json& content, const KnobsFile& knobs) {
    auto rings = RingsFile::fromJson(content);
    RingStore::validate(rings, knobs);
    return rings;
}

} // namespace

void RingStore::load(const Preferences* migratingFrom) {
    auto& files = *services_.fileSystem;
    files.createDirectories(directory_);
    std::vector<std::string> written{SaveJournal::fileName};
    for (const std::string name : {knobsFileName, ringsFileName, settingsFileName}) {
        written.push_back(name);
        written.push_back(name + ".lastgood");
    }
    files.removeLeftovers(directory_, written);
    std::vector<std::string> notes;
    StoredFileReader reader(files, *services_.wallClock, directory_);

    // Loaded before the journal is replayed only when the journal holds no Knobs, so the replay cannot change them.
    std::optional<KnobsFile> storedKnobs;
    const auto loadKnobs = [&]() -> const KnobsFile& {
        if (!storedKnobs) storedKnobs = reader.load(knobsFileName, notes, checkedKnobs).value_or(KnobsFile{});
        return *storedKnobs;
    };
    // The Rings a load would pick, whatever Knobs they need, without the changes a load makes.
    const auto storedRings = [&] {
        RingsFile rings;
        reader.peek(ringsFileName, [&](const json::Json& content) { rings = RingsFile::fromJson(content); });
        return rings;
    };
    const auto journal = reader.journal(
        notes, [&](const SaveJournal::Files& saved) { return journalFailure(saved, loadKnobs, storedRings); });
    StoredFileWriter::Unsaved unsaved;
    if (journal) {
        auto resumed = writer_->resumeInterrupted(*journal);
        reader.readFromJournal(std::move(resumed.bytes));
        unsaved = std::move(resumed.failures);
    }

    setKnobs(loadKnobs());
    setRings(reader
                 .load(ringsFileName, notes,
                       [this](const json::Json& content) { return checkedRings(content, knobs()); })
                 .value_or(RingsFile{}));

    if (auto stored = reader.load(settingsFileName, notes, OrvaneSettings::fromJson)) {
        setSettings(stored->validated());
    } else if (migratingFrom && !files.exists(directory_ / settingsFileName)) {
        setSettings(OrvaneSettings::migrated(*migratingFrom));
        enqueue(settingsFileName, settings());
    }
    for (const auto& [name, setAside] : reader.unmoved()) writer_->protect(name, setAside);
    if (migratingFrom) {
        for (auto& note : migratingFrom->recoveryNotes()) notes.push_back(std::move(note));
    }

    // The notes also go to the system log: a desktop without a tray never shows the popover that lists them.
    for (const auto& note : notes) logLine("Orvane: " + note);
    setRecovery(std::move(notes));
    if (!unsaved.empty()) noteUnsaved(unsaved);
    compile();
}

std::optional<std::string> RingStore::journalFailure(const SaveJournal::Files& saved,
                                                     const std::function<const KnobsFile&()>& storedKnobs,
                                                     const std::function<RingsFile()>& storedRings) {
    for (const auto& [name, bytes] : saved) {
        if (name != knobsFileName && name != ringsFileName && name != settingsFileName) {
            return "it holds “" + name + "”, which isn't an Orvane data file";
        }
    }
    // The reason the journal's version of file `name` fails, if it has one.
    const auto failureOf = [&](const std::string& name,
                               const StoredFileReader::Accept& accept) -> std::optional<std::string> {
        const auto file = saved.find(name);
        if (file == saved.end()) return std::nullopt;
        // Once written, a start would refuse a file larger than it reads.
        const auto status =
            file->second.size() > kMaxDataFileBytes ? FileRead::Status::tooLarge : FileRead::Status::ok;
        const auto failed = StoredFileReader::failure({status, file->second, ""}, accept);
        if (!failed) return std::nullopt;
        return "its " + name + ": " + *failed;
    };
    std::optional<KnobsFile> knobs;
    if (auto failed = failureOf(knobsFileName, [&](const json::Json& content) { knobs = checkedKnobs(content); })) {
        return failed;
    }
    if (saved.count(ringsFileName)) {
        if (auto failed = failureOf(ringsFileName, [&](const json::Json& content) {
                checkedRings(content, knobs ? *knobs : storedKnobs());
            })) {
            return failed;
        }
    } else if (knobs) {
        // The Rings that stay on disk must still build against the Knobs the journal brings.
        try {
            validate(storedRings(), *knobs);
        } catch (const RingStoreError& error) {
            return "its knobs.json doesn't fit rings.json: " + std::string(error.what());
        }
    }
    return failureOf(settingsFileName, [](const json::Json& content) { OrvaneSettings::fromJson(content); });
}

void RingStore::update(RingsFile rings) {
    validate(rings, knobs());
    setRings(std::move(rings));
    compile();
    enqueue(ringsFileName, this->rings());
}

void RingStore::update(KnobsFile knobs) {
    validate(knobs);
    validate(rings(), knobs);
    setKnobs(std::move(knobs));
    compile();
    enqueue(knobsFileName, this->knobs());
}

void RingStore::update(KnobsFile knobs, RingsFile rings) {
    validate(knobs);
    validate(rings, knobs);
    setKnobs(std::move(knobs));
    setRings(std::move(rings));
    compile();
    enqueue(knobsFileName, this->knobs());
    enqueue(ringsFileName, this->rings());
}

void RingStore::update(const OrvaneSettings& settings) {
    auto sanitized = settings.validated();
    if (sanitized == this->settings()) return;
    setSettings(std::move(sanitized));
    enqueue(settingsFileName, this->settings());
}

void RingStore::compile() {
    const KnobFinder finder(knobs());
    try {
        setEverydayRing(RingBuilder::build(rings().everyday, finder));
    } catch (const RingStoreError&) {
        setEverydayRing(Ring::everyday());
    }
    std::vector<CompiledRing> compiled;
    for (const auto& definition : rings().custom) {
        try {
            compiled.push_back({definition, RingBuilder::build(definition, finder)});
        } catch (const RingStoreError&) {
            // A Ring that does not build stays stored but is not offered.
        }
    }
    setCustomRings(std::move(compiled));
}

void RingStore::flush() {
    writer_->flush();
}

void RingStore::enqueueContent(const std::string& name, std::function<json::Json()> content) {
    writer_->schedule(name, [content = std::move(content)]() -> std::optional<std::string> {
        try {
            return StoredEnvelope::encode(content());
        } catch (const json::EncodeError&) {
            return std::nullopt;
        }
    });
}

void RingStore::checkStoredSize(const std::string& name, const json::Json& content) {
    if (StoredEnvelope::encode(content).size() > kMaxDataFileBytes) {
        throw RingStoreError::invalid(name + " would be larger than " + megabytes(kMaxDataFileBytes) +
                                      ", more than Orvane can load");
    }
}

void RingStore::noteUnsaved(const StoredFileWriter::Unsaved& files) {
    writerUnsaved_ = files;
    tellUnsaved();
}

void RingStore::noteUnsavedElsewhere(const std::string& name, const std::optional<std::string>& failure) {
    if (failure) {
        unsavedElsewhere_[name] = *failure;
    } else if (unsavedElsewhere_.erase(name) == 0) {
        return;
    }
    tellUnsaved();
}

void RingStore::tellUnsaved() {
    auto files = writerUnsaved_;
    files.insert(unsavedElsewhere_.begin(), unsavedElsewhere_.end());
    auto notes = recovery();
    std::set<std::string> noted;
    for (auto note = saveNotes_.begin(); note != saveNotes_.end();) {
        const bool allSaved = std::none_of(note->files.begin(), note->files.end(),
                                           [&](const std::string& name) { return files.count(name) > 0; });
        if (allSaved) {
            // Saved after all: the note is no longer true (unless the user dismissed it already).
            if (const auto text = std::find(notes.begin(), notes.end(), note->text); text != notes.end()) {
                notes.erase(text);
            }
            note = saveNotes_.erase(note);
        } else {
            noted.insert(note->files.begin(), note->files.end());
            ++note;
        }
    }
    // A file that keeps failing is told about once, however many saves it misses.
    StoredFileWriter::Unsaved fresh;
    for (const auto& [name, reason] : files) {
        if (!noted.count(name)) fresh[name] = reason;
    }
    if (!fresh.empty()) {
        SaveNote note{saveFailureNote(fresh), {}};
        for (const auto& [name, reason] : fresh) note.files.insert(name);
        logLine("Orvane: " + note.text);
        notes.push_back(note.text);
        saveNotes_.push_back(std::move(note));
    }
    setRecovery(std::move(notes));
    unsaved_.set(files);
}

std::string RingStore::saveFailureNote(const StoredFileWriter::Unsaved& files) {
    std::string text = "Couldn't save ";
    for (auto file = files.begin(); file != files.end(); ++file) {
        if (file != files.begin()) text += ", ";
        text += file->first;
        // Files that failed for the same reason share it: it follows the last of them.
        const auto next = std::next(file);
        const bool sharesNext = next != files.end() && next->second == file->second;
        if (!file->second.empty() && !sharesNext) text += " (" + file->second + ")";
    }
    return text + ". Your changes are kept until Orvane quits.";
}

} // namespace orvane
