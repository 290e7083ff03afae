// The settings window in the running program's object graph over the simulated desktop: shown the first time from
// the request, shown again after it was closed (at once, and after it gave its backing store back), switching
// panes, and the memory it keeps once closed. Run it on an X server for the figures that count (DISPLAY set and
// QT_QPA_PLATFORM=xcb); without one it draws offscreen.
#include "App/Delegate/AppDelegate.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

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

// The resident memory of this process in bytes: all of it, and the part never written, which is code and fonts
// read from their files (shared with every other program that maps them). The rest is written memory: the heap,
// anonymous mappings and shared-memory images. The heap's free pages are handed back first, as a window closed for
// a moment hands them back, so only memory still held counts.
struct Resident {
    double all = 0;
    double clean = 0;
    double written() const { return all - clean; }
};

Resident resident() {
    malloc_trim(0);
    std::ifstream rollup("/proc/self/smaps_rollup");
    Resident r;
    std::string line;
    while (std::getline(rollup, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string field = line.substr(0, colon);
        const double bytes = std::atof(line.c_str() + colon + 1) * 1024.0;
        if (field == "Rss") r.all = bytes;
        if (field == "Shared_Clean" || field == "Private_Clean") r.clean += bytes;
    }
    return r;
}

double megabytes(double bytes) { return bytes / (1024.0 * 1024.0); }

// Pages this process touched for the first time so far: a new backing store is paid for page by page.
double pageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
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
    // Closes the window as the user does; for a moment it keeps its backing store.
    void closed() {
        settings()->close();
        QCoreApplication::processEvents();
    }
    // Closes the window and waits until it has given its backing store back, as a window left closed does.
    void closedAndReleased() {
        settings()->close();
        while (settings()->windowHandle()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }

    sim::SimPlatform sim;
    std::unique_ptr<AppDelegate> delegate;
};

// From "Open Settings…" to the window drawn, the first time in the process: built, laid out and painted.
void BM_SettingsFirstShown(benchmark::State& state) {
    for (auto _ : state) {
        Program program;
        program.delegate->navigation().setWorkspace(SettingsWorkspace::triggers);
        const Resident before = resident();
        const auto start = Clock::now();
        program.delegate->openSettings();
        program.drawn();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        // What the closed window keeps (its widgets stay built for the next opening), beyond what the process had
        // before: in all, and the written part of it, without the code and fonts paged in the first time.
        program.closedAndReleased();
        const Resident after = resident();
        state.counters["kept_after_close_MB"] = megabytes(after.all - before.all);
        state.counters["kept_written_MB"] = megabytes(after.written() - before.written());
    }
}
BENCHMARK(BM_SettingsFirstShown)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The user's way to the window in the running program: the tray's popover shown, then "Open Settings…". What the
// closed window keeps beyond what the process had with the popover drawn and closed again.
void BM_SettingsKeptAfterOpeningFromPopover(benchmark::State& state) {
    for (auto _ : state) {
        Program program;
        OrvaneSettings settings = program.delegate->state().settings();
        settings.onboardingCompleted = true;
        program.delegate->state().setSettings(settings);
        program.delegate->finishLaunching();
        MenuBarPopover* popover = program.delegate->popover();
        if (!popover) {
            state.SkipWithError("no popover without a desktop");
            break;
        }
        program.delegate->togglePopover();
        QCoreApplication::processEvents();
        popover->repaint();
        program.delegate->togglePopover();
        QCoreApplication::processEvents();
        const Resident before = resident();
        const auto start = Clock::now();
        program.delegate->openSettings();
        program.drawn();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        program.closedAndReleased();
        const Resident after = resident();
        state.counters["kept_after_close_MB"] = megabytes(after.all - before.all);
        state.counters["kept_written_MB"] = megabytes(after.written() - before.written());
    }
}
BENCHMARK(BM_SettingsKeptAfterOpeningFromPopover)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The window shown again, each time after `closed` closed it, with the pages touched for the first time on the way.
void timeReopenings(benchmark::State& state, void (Program::*closed)()) {
    Program program;
    program.delegate->openSettings();
    program.drawn();
    double faults = 0;
    for (auto _ : state) {
        (program.*closed)();
        const double faultsBefore = pageFaults();
        const auto start = Clock::now();
        program.delegate->openSettings();
        program.drawn();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        faults += pageFaults() - faultsBefore;
    }
    state.counters["page_faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}

// Shown again right after the user closed it.
void BM_SettingsReopened(benchmark::State& state) { timeReopenings(state, &Program::closed); }
BENCHMARK(BM_SettingsReopened)->UseManualTime()->Unit(benchmark::kMillisecond);

// Shown again after it stayed closed long enough to give its backing store back.
void BM_SettingsReopenedAfterRelease(benchmark::State& state) { timeReopenings(state, &Program::closedAndReleased); }
BENCHMARK(BM_SettingsReopenedAfterRelease)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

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
