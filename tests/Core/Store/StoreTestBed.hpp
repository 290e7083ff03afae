#pragma once

#include "SimStore.hpp"

#include <memory>

namespace orvane::testing {

// An open store on the simulated machine, with a Documents folder for files the user picks.
struct StoreTestBed : SimStore {
    std::shared_ptr<sim::SimFileSystem> files = sim.fileSystem;
    std::shared_ptr<RingStore> store;

    StoreTestBed() {
        files->createDirectories("/home/u/Documents");
        reopen();
    }

    void reopen() { store = open(); }
    // Lets the coalescing delay pass, so every scheduled file is written.
    void settle() { sim.scheduler->advance(RingStore::coalesceDelay); }
};

} // namespace orvane::testing
