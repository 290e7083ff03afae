#include "../Support/BenchApplication.hpp"
#include "UI/Settings/SliceEditor/Model/SymbolFilter.hpp"
#include "UI/Settings/SliceEditor/SymbolPickerPopover.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>

#include <array>
#include <string_view>

namespace {

using namespace orvane;

// What the field holds after each keystroke of typing a name, then a title, then a filter that matches nothing.
constexpr std::array<std::string_view, 12> kTyped{"s",   "sp",    "spe",   "spea", " Sound ", "fill",
                                                  "&",   "mic",   "mic ",  "mic fill", "",      "ZZZ"};

// The filter for one keystroke: trim, case mapping and the whole catalog searched.
void BM_SymbolFilter(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SymbolFilter::filtered(kTyped[i]));
        i = (i + 1) % kTyped.size();
    }
}
BENCHMARK(BM_SymbolFilter)->Unit(benchmark::kMicrosecond);

// One keystroke in the open picker's field: the filter, the grid's sections and cells shown, hidden and placed, and
// the layout that follows (painting left out: it waits for the screen's next frame).
void BM_SymbolPickerKeystroke(benchmark::State& state) {
    bench::widgetApplication();
    SymbolPickerPopover picker("moon.fill", {});
    picker.setAttribute(Qt::WA_DontShowOnScreen);
    picker.show();
    picker.setUpdatesEnabled(false);
    std::size_t i = 0;
    for (auto _ : state) {
        picker.filterField()->setText(QString::fromUtf8(kTyped[i].data(), static_cast<int>(kTyped[i].size())));
        QCoreApplication::sendPostedEvents();
        i = (i + 1) % kTyped.size();
    }
}
BENCHMARK(BM_SymbolPickerKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace
