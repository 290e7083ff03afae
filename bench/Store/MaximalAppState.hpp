#pragma once

#include "MaximalSetup.hpp"
#include "Core/App/AppState.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <memory>

namespace orvane::bench {

// The application state on the simulated desktop over a store that opened the largest setup from its files, writing
// on the calling thread once the coalescing delay has passed.
struct MaximalAppState {
    sim::SimPlatform sim;
    std::unique_ptr<AppState> state;

    MaximalAppState() {
        const auto& folder = sim.platform.dataFolder;
        sim.fileSystem->put(folder / "knobs.json", StoredEnvelope::encode(setup().knobs.toJson()));
        sim.fileSystem->put(folder / "rings.json", StoredEnvelope::encode(setup().rings.toJson()));
        AppState::Options options;
        options.store = RingStore::open(folder, {sim.fileSystem, sim.wallClock, sim.scheduler,
                                                 std::make_shared<InlineSerialQueue>(RingStore::writerLabel)});
        options.armsTriggers = false;
        options.startsUpdater = false;
        state = std::make_unique<AppState>(sim.platform, AppState::Shared{}, AppState::Seams{}, options);
    }
    bool loaded() const { return state->store().rings().custom.size() == 64; }
};

} // namespace orvane::bench
