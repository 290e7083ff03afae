#include "Core/Store/RingStore.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "MaximalSetup.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using namespace orvane;
using orvane::bench::setup;

struct World {
    sim::SimPlatform sim;
    std::shared_ptr<InlineSerialQueue> queue = std::make_shared<InlineSerialQueue>(RingStore::writerLabel);

    World() {
        const auto& folder = sim.platform.dataFolder;
        sim.fileSystem->put(folder / "knobs.json", StoredEnvelope::encode(setup().knobs.toJson()));
        sim.fileSystem->put(folder / "rings.json", StoredEnvelope::encode(setup().rings.toJson()));
        sim.fileSystem->put(folder / "settings.json", StoredEnvelope::encode(OrvaneSettings{}.toJson()));
    }
    std::shared_ptr<RingStore> open() {
        return RingStore::open(sim.platform.dataFolder, {sim.fileSystem, sim.wallClock, sim.scheduler, queue});
    }
};

// Start-up: read, decode and check the three files, refresh their last good copies, compile every Ring.
void BM_StartUpLoad(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        auto store = world.open();
        if (store->customRings().size() != 64 || !store->recovery().empty()) state.SkipWithError("setup refused");
        benchmark::DoNotOptimize(store);
    }
}
BENCHMARK(BM_StartUpLoad)->Unit(benchmark::kMillisecond);

void BM_ValidateRings(benchmark::State& state) {
    for (auto _ : state) RingStore::validate(setup().rings, setup().knobs);
}
BENCHMARK(BM_ValidateRings)->Unit(benchmark::kMillisecond);

void BM_ValidateKnobs(benchmark::State& state) {
    for (auto _ : state) RingStore::validate(setup().knobs);
}
BENCHMARK(BM_ValidateKnobs)->Unit(benchmark::kMicrosecond);

// A backup from elsewhere may hold far more Custom Knobs than anyone makes, each with quick levels: every check
// looks each one up, so the cost must grow with their number, not with its square.
void BM_ValidateManyKnobs(benchmark::State& state) {
    KnobsFile knobs;
    for (std::int64_t k = 0; k < state.range(0); ++k) {
        const auto id = "k" + std::to_string(k);
        knobs.custom.push_back({id, "Arrows", "dial.medium", {123, {}}, {124, {}}, std::nullopt, std::nullopt,
                                DetentSensitivity::medium});
        knobs.levels[id] = {1};
    }
    for (auto _ : state) RingStore::validate(knobs);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ValidateManyKnobs)->RangeMultiplier(4)->Range(1'000, 64'000)->Complexity()->Unit(benchmark::kMillisecond);

void BM_Compile(benchmark::State& state) {
    World world;
    const auto store = world.open();
    auto changed = setup().rings;
    for (auto _ : state) {
        // Alternate two forms so that every compile really changes the compiled Rings.
        changed.custom[0].name = changed.custom[0].name == "A" ? "B" : "A";
        store->setRings(changed);
        store->compile();
    }
}
BENCHMARK(BM_Compile)->Unit(benchmark::kMillisecond);

// One edit: check the whole file, store it, recompile and encode it for the writer.
void BM_UpdateRings(benchmark::State& state) {
    World world;
    const auto store = world.open();
    auto changed = setup().rings;
    for (auto _ : state) {
        changed.custom[0].name = changed.custom[0].name == "A" ? "B" : "A";
        store->update(changed);
    }
}
BENCHMARK(BM_UpdateRings)->Unit(benchmark::kMillisecond);

} // namespace
