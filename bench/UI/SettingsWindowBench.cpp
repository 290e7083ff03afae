// The settings window in the running program's object graph over the simulated desktop: shown the first time from
// the request, shown again after it was closed, switching panes, and the memory it keeps once closed. Run it on an
// X server for the figures that count (DISPLAY set and QT_QPA_PLATFORM=xcb); without one it draws offscreen.
#include "App/Delegate/AppDelegate.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <fstream>
#include <memory>

namespace {

using namespace orvane;
using Clock = std::chrono::steady_clock;

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_settings_window";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return app;
}

// The resident memory of this process in bytes.
double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0;
}

// The program over the simulated desktop: windows, no tray use and no global triggers.
struct Program {
    Program() {
        application();
        AppDelegate::Options options;
        options.armsTriggers = false;
        options.throwAwayStoreIn = "/tmp";
        delegate = std::make_unique<AppDelegate>(sim.platform, options);
    }
    ~Program() { delegate->shutDown(); }

    QWidget* settings() { return delegate->windows().window(AppWindowKind::settings); }
    // Lets the window lay out and draws it whole, as its first frame on screen.
    void drawn() {
        QCoreApplication::processEvents();
        if (QWidget* window = settings()) window->repaint();
    }

    sim::SimPlatform sim;
    std::unique_ptr<AppDelegate> delegate;
};

// From "Open Settings…" to the window drawn, the first time in the process: built, laid out and painted.
void BM_SettingsFirstShown(benchmark::State& state) {
    for (auto _ : state) {
        Program program;
        program.delegate->navigation().setWorkspace(SettingsWorkspace::triggers);
        const double before = residentBytes();
        const auto start = Clock::now();
        program.delegate->openSettings();
        program.drawn();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        // What the closed window keeps (it stays built for the next opening), beyond what the process had before.
        program.settings()->close();
        QCoreApplication::processEvents();
        state.counters["kept_after_close_MB"] = (residentBytes() - before) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_SettingsFirstShown)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Shown again after the user closed it.
void BM_SettingsReopened(benchmark::State& state) {
    Program program;
    program.delegate->openSettings();
    program.drawn();
    for (auto _ : state) {
        program.settings()->close();
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        program.delegate->openSettings();
        program.drawn();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_SettingsReopened)->UseManualTime()->Unit(benchmark::kMillisecond);

// A sidebar click from one pane to another, main-thread time to the new pane drawn; the argument picks the pane
// switched to from General (1: Triggers & Feel, built after the first time it was shown).
void BM_SettingsSwitchPane(benchmark::State& state) {
    Program program;
    SettingsNavigation& nav = program.delegate->navigation();
    nav.setWorkspace(SettingsWorkspace::general);
    program.delegate->openSettings();
    program.drawn();
    nav.setWorkspace(SettingsWorkspace::triggers);
    program.drawn();
    bool toTriggers = false;
    for (auto _ : state) {
        const auto start = Clock::now();
        nav.setWorkspace(toTriggers ? SettingsWorkspace::triggers : SettingsWorkspace::general);
        program.drawn();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        toTriggers = !toTriggers;
    }
}
BENCHMARK(BM_SettingsSwitchPane)->UseManualTime()->Unit(benchmark::kMillisecond);

// Only the Triggers & Feel pane, shown after the first time: from the switch to it drawn.
void BM_TriggersPaneShown(benchmark::State& state) {
    Program program;
    SettingsNavigation& nav = program.delegate->navigation();
    nav.setWorkspace(SettingsWorkspace::triggers);
    program.delegate->openSettings();
    program.drawn();
    for (auto _ : state) {
        nav.setWorkspace(SettingsWorkspace::general);
        program.drawn();
        const auto start = Clock::now();
        nav.setWorkspace(SettingsWorkspace::triggers);
        program.drawn();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_TriggersPaneShown)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
