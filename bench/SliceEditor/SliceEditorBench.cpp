#include "../Store/MaximalAppState.hpp"
#include "../Support/BenchApplication.hpp"
#include "UI/Settings/Editor/Canvas/SlotInspector.hpp"
#include "UI/Settings/SliceEditor/SliceEditor.hpp"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace orvane;

// One slice change made in the slot inspector with the largest setup the store accepts (64 Custom Rings of eight
// slots with full Groups, 64 Custom Knobs): the test build of the changed Ring, the save that checks, stores,
// recompiles and encodes every Ring, and the inspector following the stored slice. All of it on the main thread;
// the write waits for the coalescing delay on the writer queue.
void BM_SliceChangeCommittedLargestSetup(benchmark::State& state) {
    bench::widgetApplication();
    bench::MaximalAppState largest;
    AppState& appState = *largest.state;
    SettingsNavigation nav;
    RingEditorController editor(appState, nav, largest.sim.workspace, largest.sim.uuids);
    if (!largest.loaded()) state.SkipWithError("the setup did not load");
    nav.setRing(EditorRingID::stored(appState.store().rings().custom[0].id));
    nav.setSlot(0);
    SlotInspectorModel model(editor, [] {});
    SlotInspector inspector(editor, 0, model, [] {}, &largest.sim.platform, KitDetent{});
    for (auto _ : state) {
        // Alternate two names so that every change really is stored.
        SliceDefinition changed = inspector.sliceEditor()->context().slice;
        changed.title = changed.title == "A" ? "B" : "A";
        if (inspector.sliceEditor()->context().change(changed)) state.SkipWithError("the change was refused");
    }
}
BENCHMARK(BM_SliceChangeCommittedLargestSetup)->Unit(benchmark::kMillisecond);

} // namespace
