/*
 * Gives store tests one simulated machine, plus helpers that address files by their name inside
 * the data folder. Tests put files there, open a store on the folder, and then read back the
 * bytes, the decoded content or the number of writes.
 */
#pragma once

#include "Core/Store/RingStore.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::testing {

// A store on the simulated file system, written through an inline queue, with time moved by hand.
struct SimStore {
    std::shared_ptr<RingStore> open(std::shared_ptr<const Preferences> migratingFrom = nullptr) {
        return RingStore::open(folder, {sim.fileSystem, sim.wallClock, sim.scheduler, queue}, migratingFrom);
    }

    void put(const std::string& name, std::string bytes) { sim.fileSystem->put(folder / name, std::move(bytes)); }
    // Wraps the content in a valid envelope, whereas put() stores the bytes exactly as given.
    void putContent(const std::string& name, const json::Json& content) {
        put(name, StoredEnvelope::encode(content));
    }
    std::optional<std::string> file(const std::string& name) const { return sim.fileSystem->contents(folder / name); }
    std::optional<json::Json> content(const std::string& name) const {
        const auto bytes = file(name);
        if (!bytes) return std::nullopt;
        return StoredEnvelope::content(*bytes);
    }
    int writes(const std::string& name) const { return sim.fileSystem->writeCount(folder / name); }
    std::vector<std::string> names() const {
        auto all = sim.fileSystem->fileNames(folder);
        std::sort(all.begin(), all.end());
        return all;
    }

    // A Rings file with one custom Ring, so it differs from the default.
    static RingsFile ringsWithWork() {
        RingsFile rings;
        rings.custom.push_back(RingDefinition::blank("work", "Work"));
        return rings;
    }

    sim::SimPlatform sim;
    // A test that wants a deferred queue must replace this before open(), which passes on whatever
    // is set at that moment.
    std::shared_ptr<InlineSerialQueue> queue = std::make_shared<InlineSerialQueue>(RingStore::writerLabel);
    // Initialized from sim, so it must stay declared after it.
    std::filesystem::path folder = sim.platform.dataFolder;
};

} // namespace orvane::testing
