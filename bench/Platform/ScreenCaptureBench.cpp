// Capturing the desktop behind an opening Ring, and frosting it, on a private X server.
#include "Base/Support/SerialQueue.hpp"
#include "Platform/Imaging/FrostBlur.hpp"
#include "Platform/Linux/X11/XShmScreenBackdrop.hpp"
#include "Support/TestXServer.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace orvane;

// The Ring's canvas (680 points) at the screen's scale (1 or 2).
DesktopArea ringArea(int scale) { return {100, 60, 680 * scale, 680 * scale}; }

void BM_CaptureRingArea(benchmark::State& state) {
    orvane::testing::TestXServer server{false, "1600x1440x24"};
    if (!server.problem().empty()) {
        state.SkipWithError(server.problem().c_str());
        return;
    }
    linux_platform::XShmScreenBackdrop backdrop(server.display());
    const DesktopArea area = ringArea(int(state.range(0)));
    // Into one picture, as each opening of the Ring captures into the last one's memory.
    PixelImage picture;
    for (auto _ : state) benchmark::DoNotOptimize(backdrop.captureInto(area, picture));
}
BENCHMARK(BM_CaptureRingArea)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// An opening's capture as the main thread sees it before the Ring's window maps: asked for ahead, then read, with the
// copy out of the shared memory made there (0) or handed to another thread (1), as the Ring does without a
// compositing manager. The other thread's copy is waited for outside the time.
void BM_CaptureAskedAheadBeforeTheMap(benchmark::State& state) {
    orvane::testing::TestXServer server{false, "1600x1440x24"};
    if (!server.problem().empty()) {
        state.SkipWithError(server.problem().c_str());
        return;
    }
    linux_platform::XShmScreenBackdrop backdrop(server.display());
    const DesktopArea area = ringArea(1);
    const bool handedOn = state.range(0) != 0;
    ThreadSerialQueue copier("bench.capture-copy");
    PixelImage picture;
    for (auto _ : state) {
        backdrop.ask(area);
        auto read = backdrop.captureLater(area);
        if (handedOn) {
            copier.async([&picture, read = std::move(read)] { read(picture); });
        } else {
            read(picture);
        }
        state.PauseTiming();
        copier.drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CaptureAskedAheadBeforeTheMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FrostRingArea(benchmark::State& state) {
    const int scale = int(state.range(0));
    const DesktopArea area = ringArea(scale);
    const PixelImage captured(area.width, area.height, 0xFF4A6D8C);
    // With fresh memory for each frost, and with the memory kept from the last, as the Ring's openings do.
    const bool kept = state.range(1) != 0;
    FrostBlur blur;
    PixelImage frost(area.width, area.height);
    for (auto _ : state) {
        if (kept) benchmark::DoNotOptimize(blur.backdropInto(captured, scale, frost.pixels.data()));
        else benchmark::DoNotOptimize(FrostBlur::backdrop(captured, scale));
    }
}
BENCHMARK(BM_FrostRingArea)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
