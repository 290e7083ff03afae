/*
 * Times three text and JSON helpers, each on one small fixed input.
 */
#include "Base/Support/Json.hpp"
#include "Base/Support/Text.hpp"

#include <benchmark/benchmark.h>

namespace {

void BM_GraphemeCount(benchmark::State& state) {
    // The family emoji is several code points joined into a single grapheme, so counting code
    // points would give a different result.
    const std::string text = "Volume ↑ 👨‍👩‍👧 café";
    for (auto _ : state) benchmark::DoNotOptimize(orvane::text::graphemeCount(text));
}
BENCHMARK(BM_GraphemeCount);

void BM_FoldedSearch(benchmark::State& state) {
    // A match needs both the capital E and the accented é folded.
    for (auto _ : state) benchmark::DoNotOptimize(orvane::text::containsFolded("Show Desktop Exposé", "expose"));
}
BENCHMARK(BM_FoldedSearch);

void BM_PrettyJson(benchmark::State& state) {
    orvane::json::Json value = {{"schemaVersion", 1}, {"content", {{"b", 2.5}, {"a", {1, 2, 3}}}}};
    for (auto _ : state) benchmark::DoNotOptimize(orvane::json::pretty(value));
}
BENCHMARK(BM_PrettyJson);

} // namespace
