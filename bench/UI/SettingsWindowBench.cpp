// The settings window in the running program's object graph over the simulated desktop: shown the first time from
// the request, shown again after it was closed (at once, and after it gave its backing store back), switching
// panes, and the memory it keeps once closed. Run it on an X server for the figures that count (DISPLAY set and
// QT_QPA_PLATFORM=xcb); without one it draws offscreen.
#include "../Support/BenchApplication.hpp"
#include "App/Delegate/AppDelegate.hpp"
#include "Platform/Sim/SimPlatform.hpp"
#include "UI/Settings/Model/SettingsWindowModel.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace orvane;
using Clock = std::chrono::steady_clock;

QApplication& application() {
    QApplication& app = bench::widgetApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    return app;
}

// The resident memory of this process in bytes: all of it, and the part never written, which is code and fonts
// read from their files (shared with every other program that maps them). The rest is written memory: the heap,
// anonymous mappings and shared-memory images.
struct Resident {
    double all = 0;
    double clean = 0;
    double written() const { return all - clean; }
};

Resident resident() {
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

// The processor time the calling thread has used, in seconds.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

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
    // Lets the window on screen lay out and paint what changed, as it does on a click.
    void updated() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    // Closes the window as the user does; for a moment it keeps its backing store.
    void closed() {
        settings()->close();
        QCoreApplication::processEvents();
    }
    // Closes the window and waits until it has given its backing store back, as a window left closed does (a while
    // later the whole window goes).
    void closedAndReleased() {
        settings()->close();
        const auto released = [this] { return !settings() || !settings()->windowHandle(); };
        while (!released()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }

    sim::SimPlatform sim;
    std::unique_ptr<AppDelegate> delegate;
};

// From "Open Settings…" to the window drawn, the window's first opening in `program`: built, laid out and painted.
// Then what the closed window keeps, once it gave its backing store back, beyond what the process had
// before: in all, and the written part of it.
void timeFirstOpening(benchmark::State& state, Program& program) {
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

// The first window this process draws: the code and fonts paged in for it count in the memory kept.
void BM_SettingsFirstShown(benchmark::State& state) {
    for (auto _ : state) {
        Program program;
        program.delegate->navigation().setWorkspace(SettingsWorkspace::triggers);
        timeFirstOpening(state, program);
    }
}
BENCHMARK(BM_SettingsFirstShown)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The user's way to the window in the running program: the tray's popover shown and closed, then "Open Settings…".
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
        timeFirstOpening(state, program);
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

// Sidebar clicks back and forth between General and Triggers & Feel, both built before: from the click to the new
// pane drawn; main_thread_ms is the main thread's own time on the processor.
void BM_SettingsSwitchPane(benchmark::State& state) {
    Program program;
    SettingsNavigation& nav = program.delegate->navigation();
    nav.setWorkspace(SettingsWorkspace::general);
    program.delegate->openSettings();
    program.drawn();
    nav.setWorkspace(SettingsWorkspace::triggers);
    program.drawn();
    bool toTriggers = false;
    double mainThread = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpuStart = threadSeconds();
        nav.setWorkspace(toTriggers ? SettingsWorkspace::triggers : SettingsWorkspace::general);
        program.updated();
        mainThread += threadSeconds() - cpuStart;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        toTriggers = !toTriggers;
    }
    state.counters["main_thread_ms"] = benchmark::Counter(mainThread * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SettingsSwitchPane)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each settings pane shown again after the first time, from the pane before it in the sidebar: from the switch to
// it drawn. The argument is the pane (Appearance, Triggers & Feel, Edge Sliders, Permissions, General);
// main_thread_ms is the main thread's own time on the processor, without its waits on the X server.
void BM_PaneShownAgain(benchmark::State& state) {
    const auto pane = static_cast<SettingsWorkspace>(state.range(0));
    const auto before = pane == SettingsWorkspace::appearance ? SettingsWorkspace::general
                                                              : static_cast<SettingsWorkspace>(state.range(0) - 1);
    Program program;
    SettingsNavigation& nav = program.delegate->navigation();
    nav.setWorkspace(pane);
    program.delegate->openSettings();
    program.drawn();
    double mainThread = 0;
    for (auto _ : state) {
        nav.setWorkspace(before);
        program.updated();
        const auto start = Clock::now();
        const double cpuStart = threadSeconds();
        nav.setWorkspace(pane);
        program.updated();
        mainThread += threadSeconds() - cpuStart;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.SetLabel(std::string(SettingsWindowModel::paneTitle(pane)));
    state.counters["main_thread_ms"] = benchmark::Counter(mainThread * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PaneShownAgain)
    ->Arg(static_cast<int>(SettingsWorkspace::appearance))
    ->Arg(static_cast<int>(SettingsWorkspace::triggers))
    ->Arg(static_cast<int>(SettingsWorkspace::edgeSliders))
    ->Arg(static_cast<int>(SettingsWorkspace::permissions))
    ->Arg(static_cast<int>(SettingsWorkspace::general))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
