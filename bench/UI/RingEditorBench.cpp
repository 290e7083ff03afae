#include "../Store/MaximalAppState.hpp"
#include "UI/Settings/Editor/Model/RingEditorController.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace orvane;

// One edit in the Ring editor with the largest setup the store accepts (64 Custom Rings of eight slots with full
// Groups, 64 Custom Knobs): the main thread's part of `save`, which checks the whole file, stores it, recompiles and
// hands a copy to the writer. Encoding and writing wait for the coalescing delay and run on the writer queue.
void BM_EditorSaveLargestSetup(benchmark::State& state) {
    bench::MaximalAppState largest;
    AppState& appState = *largest.state;
    SettingsNavigation nav;
    RingEditorController editor(appState, nav, largest.sim.workspace, largest.sim.uuids);
    if (!largest.loaded()) state.SkipWithError("the setup did not load");
    auto changed = appState.store().rings();
    for (auto _ : state) {
        // Alternate two names so that every save really changes the stored and compiled Rings.
        changed.custom[0].name = changed.custom[0].name == "A" ? "B" : "A";
        if (editor.save(changed)) state.SkipWithError("the edit was refused");
    }
}
BENCHMARK(BM_EditorSaveLargestSetup)->Unit(benchmark::kMillisecond);

} // namespace
