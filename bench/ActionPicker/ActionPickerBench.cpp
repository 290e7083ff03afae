#include "../Support/BenchApplication.hpp"
#include "UI/Settings/SliceEditor/Model/ActionPickerModel.hpp"
#include "UI/Settings/SliceEditor/SliceEditorParts.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orvane;

// What a user types into the search, one keystroke at a time, and takes back again: every prefix of a two-word
// query with an accent, then the shrinking prefixes down to the whole catalog.
std::vector<std::string> keystrokes() {
    const std::vector<std::string> letters{"p", "a", "n", "\u00e9", "l", " ", "h", "i", "d", "e"};
    std::vector<std::string> typed;
    std::string text;
    for (const auto& letter : letters) typed.push_back(text += letter);
    std::vector<std::string> all = typed;
    all.insert(all.end(), typed.rbegin() + 1, typed.rend());
    all.push_back("");
    return all;
}

// The catalog search alone, as the picker runs it on each keystroke.
void BM_ActionSearchKeystroke(benchmark::State& state) {
    const auto typed = keystrokes();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ActionPickerModel::shown(typed[next]));
        next = (next + 1) % typed.size();
    }
}
BENCHMARK(BM_ActionSearchKeystroke)->Unit(benchmark::kMicrosecond);

// A keystroke in the shown picker: the search, the rows shown and hidden, and the list laid out again.
void BM_ActionPickerKeystroke(benchmark::State& state) {
    bench::widgetApplication();
    SliceEditorContext context;
    context.slice = *SliceDefinition::action("darkMode", "s");
    std::unique_ptr<QWidget> picker(makeActionPicker(context, "darkMode"));
    picker->setAttribute(Qt::WA_DontShowOnScreen);
    picker->resize(300, 260);
    picker->show();
    QCoreApplication::processEvents();
    auto* search = picker->findChild<QLineEdit*>();
    const auto typed = keystrokes();
    std::size_t next = 0;
    for (auto _ : state) {
        search->setText(QString::fromStdString(typed[next]));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        next = (next + 1) % typed.size();
    }
}
BENCHMARK(BM_ActionPickerKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace
