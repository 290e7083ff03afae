// Capturing the desktop behind an opening Ring, and frosting it, on a private X server.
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
