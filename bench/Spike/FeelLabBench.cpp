/*
 * Times two parts of the feel lab: painting the rotary dial into an image in memory, and reading
 * desktop entries before filling the library lab's lists. The dial benchmark reuses one image and
 * one painter for all its frames. The library benchmark writes its own entries to a temporary
 * folder, points the XDG variables there before anything is read, and removes the folder after the
 * loop.
 */
#include "../Support/BenchApplication.hpp"
#include "Core/App/ActionBackEnd.hpp"
#include "Core/Knob/System/QuietKnobOptions.hpp"
#include "Platform/Linux/Desktop/DesktopEntries.hpp"
#include "Platform/Sim/SimPlatform.hpp"
#include "UI/Spike/Model/LibraryLabModel.hpp"
#include "UI/Spike/RotaryDialPainter.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace orvane;

// One frame of the test-spin pad at twice the point size, the dial turning a little each frame as under a spin.
void BM_TestSpinPadFrame(benchmark::State& state) {
    bench::widgetApplication();
    QImage image(620, 580, QImage::Format_ARGB32_Premultiplied);
    // At ratio 2 the 620 by 580 pixels measure 310 by 290 points, the size of the pad below, so
    // the painting code works in points.
    image.setDevicePixelRatio(2);
    const QRectF pad(0, 0, 310, 290);
    const QRectF dial(37, 27, 236, 236);
    RotaryDialPainter painter;
    double angle = 0;
    std::int64_t detents = 0;
    for (auto _ : state) {
        angle += 0.05;
        ++detents;
        // The image still holds the previous frame, so it is cleared first; the clearing counts
        // towards the frame's time.
        image.fill(Qt::transparent);
        QPainter canvas(&image);
        painter.paint(canvas, QApplication::palette(), pad, dial,
                                 RotaryDialModel::make({236, 236, angle, DetentSensitivity::fine, detents, detents,
                                                        SpinTriggerSource::inWindowPlayground}),
                                 false);
    }
}
BENCHMARK(BM_TestSpinPadFrame)->Unit(benchmark::kMillisecond);

// The library lab's lists filled afresh, as when the tab is shown: 200 desktop entries read from their folder,
// the App Ring families, players and choices, every Action's availability and every Knob's live value.
void BM_LibraryLabFill(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "orvane-bench-feel-lab";
    std::filesystem::create_directories(folder / "applications");
    for (int i = 0; i < 200; ++i) {
        // The stream is a temporary that closes at the end of the statement, so each entry is
        // fully written before the lists are read.
        std::ofstream(folder / "applications" / ("org.bench.App" + std::to_string(i) + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=Bench App " << i << "\nExec=/bin/true\n";
    }
    std::ofstream(folder / "applications" / "firefox.desktop") << "[Desktop Entry]\nType=Application\nName=Firefox\n"
                                                                   "Exec=/bin/true\n";
    ::setenv("XDG_DATA_DIRS", folder.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);

    sim::SimPlatform sim;
    OrvaneSettings settings;
    settings.appRings.enabled = {AppRingFamily::browser, AppRingFamily::media};
    settings.appRings.custom = {{"org.bench.App1", AppRingChoice::code}, {"org.bench.App2", AppRingChoice::media}};
    // The lambdas here and below hold settings by reference. A change the lab stores is therefore
    // seen by the Knobs and the back end too, and settings must be declared before them to outlive
    // them.
    SystemKnobs knobs{sim.platform, test::quietKnobOptions([&] { return settings; })};
    ActionBackEnd backEnd{sim.platform, knobs, [&] { return settings; }};
    LibraryLabModel lab({sim.workspace, sim.mediaPlayers, backEnd.actions(), [&] { return knobs.controller(); },
                         [&] { return settings.appRings; }, [&](const AppRingSettings& value) { settings.appRings = value; },
                         sim.scheduler});
    // Made after both XDG variables are set, so that the bench's own folder is searched and the
    // result does not depend on what the computer has installed. The "home" folder named for user
    // data is never created here.
    const linux_platform::DesktopEntries entries;
    for (auto _ : state) {
        const auto found = entries.all();
        // Installing the found entries in the simulated workspace is preparation, so the timer
        // stops for it; reading the entries and filling the lists are both measured.
        state.PauseTiming();
        for (const auto& entry : found) sim.workspace->install({entry.bundleID, entry.name, entry.icon, entry.location});
        state.ResumeTiming();
        auto rings = lab.appRings();
        auto actions = lab.actionSections();
        auto values = lab.knobs();
        // Keeps the three results in use, so that the compiler cannot drop the work that made
        // them.
        benchmark::DoNotOptimize(rings);
        benchmark::DoNotOptimize(actions);
        benchmark::DoNotOptimize(values);
    }
    // Removed only after the loop, since every pass reads the entries from disk again.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LibraryLabFill)->Unit(benchmark::kMillisecond);

} // namespace
