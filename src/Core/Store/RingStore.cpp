#include "Core/Store/RingStore.hpp"

#include "Core/Store/RingBuilder.hpp"
#include "Core/Store/RingStoreError.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Core/Store/StoredFileReader.hpp"
#include "Core/Support/Log.hpp"
#include "Platform/Platform.hpp"
#include "Platform/Preferences.hpp"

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
        coalesceDelay, [weak = std::weak_ptr<RingStore>(store)](const std::vector<std::string>& names) {
            if (auto self = weak.lock()) self->addNote(saveFailureNote(names));
        });
    store->load(migratingFrom.get());
    return store;
}

RingStore::RingStore(std::filesystem::path directory, Services services)
    : directory_(std::move(directory)), services_(std::move(services)) {}

void RingStore::load(const Preferences* migratingFrom) {
    auto& files = *services_.fileSystem;
    files.createDirectories(directory_);
    files.removeLeftovers(directory_);
    std::vector<std::string> notes;
    StoredFileReader reader(files, *services_.wallClock, directory_, writer_->resumeInterrupted());

    setKnobs(reader
                 .load(knobsFileName, notes,
                       [](const json::Json& content) {
                           auto knobs = KnobsFile::fromJson(content);
                           validate(knobs);
                           return knobs;
                       })
                 .value_or(KnobsFile{}));
    setRings(reader
                 .load(ringsFileName, notes,
                       [this](const json::Json& content) {
                           auto rings = RingsFile::fromJson(content);
                           validate(rings, knobs());
                           return rings;
                       })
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
    compile();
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

void RingStore::update(const OrvaneSettings& settings) {
    auto sanitized = settings.validated();
    if (sanitized == this->settings()) return;
    setSettings(std::move(sanitized));
    enqueue(settingsFileName, this->settings());
}

void RingStore::compile() {
    try {
        setEverydayRing(RingBuilder::build(rings().everyday, knobs()));
    } catch (const RingStoreError&) {
        setEverydayRing(Ring::everyday());
    }
    std::vector<CompiledRing> compiled;
    for (const auto& definition : rings().custom) {
        try {
            compiled.push_back({definition, RingBuilder::build(definition, knobs())});
        } catch (const RingStoreError&) {
            // A Ring that does not build stays stored but is not offered.
        }
    }
    setCustomRings(std::move(compiled));
}

void RingStore::flush() {
    writer_->flush();
}

void RingStore::enqueueContent(const std::string& name, const std::function<json::Json()>& content) {
    std::string bytes;
    try {
        bytes = StoredEnvelope::encode(content());
    } catch (const json::EncodeError&) {
        addNote(saveFailureNote({name}));
        return;
    }
    writer_->schedule(name, std::move(bytes));
}

void RingStore::addNote(std::string note) {
    auto notes = recovery();
    notes.push_back(std::move(note));
    setRecovery(std::move(notes));
}

std::string RingStore::saveFailureNote(const std::vector<std::string>& names) {
    std::string joined;
    for (const auto& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return "Couldn't save " + joined + ". Your changes are kept until Orvane quits.";
}

} // namespace orvane
