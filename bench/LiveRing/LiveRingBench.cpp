// From the trigger to the Ring on screen, on a private X server: the toggle hot key pressed through XTest, then the
// panel's MapNotify as another client sees it, and the first frame the panel paints. Run by hand:
//   build/release/bench/LiveRing/bench_live_ring
#include "UI/LiveRing/LiveRing.hpp"

#include <QApplication>

#include "Platform/Linux/LinuxPlatform.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/TestXServer.hpp"
#include "UI/Panels/QtOverlayPanels.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace orvane;
using Seconds = std::chrono::duration<double>;

constexpr unsigned kControlL = 37, kAltL = 64, kK = 45;

orvane::testing::TestXServer* server = nullptr;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_HotKeyToRingPanelMapped(benchmark::State& state) {
    if (!server || !server->problem().empty()) {
        state.SkipWithError("no X server");
        return;
    }
    orvane::testing::TempFolder folder;
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    ManualClock manual;
    auto scheduler = std::make_shared<ManualScheduler>(manual);
    Platform platform = linux_platform::makeLinuxPlatform(scheduler);
    platform.panels = std::make_shared<ui::QtOverlayPanels>(platform.windows);
    SpinInputCoordinator coordinator(platform);
    coordinator.start();
    std::chrono::steady_clock::time_point painted;
    bool hasPainted = false;
    LiveRingParts parts;
    parts.preparePanel = [&](RingPanelWidget& widget) {
        widget.onPainted = [&] {
            if (hasPainted) return;
            hasPainted = true;
            painted = std::chrono::steady_clock::now();
        };
    };
    auto adapter = makeLiveRing(platform, coordinator, std::move(parts));
    adapter->start();
    adapter->setHotkey(KeyChord{40, KeyChord::Modifiers{KeyChord::Modifiers::control.rawValue |
                                                        KeyChord::Modifiers::option.rawValue}});

    Display* dpy = XOpenDisplay(server->display().c_str());
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XTestFakeMotionEvent(dpy, -1, 640, 400, CurrentTime);
    XSync(dpy, False);
    const auto pump = [&] {
        QCoreApplication::processEvents();
        scheduler->runDue();
    };
    const auto press = [&](unsigned key, bool down) {
        XTestFakeKeyEvent(dpy, key, down, CurrentTime);
        XSync(dpy, False);
    };
    // Waits (bounded) for `done`, keeping the program's main thread running.
    const auto until = [&](const auto& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) pump();
        return done();
    };

    std::vector<double> mapped, firstFrame;
    for (auto _ : state) {
        press(kControlL, true);
        press(kAltL, true);
        while (XPending(dpy)) {
            XEvent ignored;
            XNextEvent(dpy, &ignored);
        }
        hasPainted = false;
        const auto start = std::chrono::steady_clock::now();
        press(kK, true);
        bool isMapped = false;
        std::chrono::steady_clock::time_point mappedAt;
        until([&] {
            while (!isMapped && XPending(dpy)) {
                XEvent event;
                XNextEvent(dpy, &event);
                if (event.type == MapNotify) {
                    isMapped = true;
                    mappedAt = std::chrono::steady_clock::now();
                }
            }
            return isMapped && hasPainted;
        });
        if (!isMapped || !hasPainted) {
            state.SkipWithError("the Ring panel did not appear");
            break;
        }
        mapped.push_back(Seconds(mappedAt - start).count() * 1000);
        firstFrame.push_back(Seconds(painted - start).count() * 1000);
        state.SetIterationTime(Seconds(mappedAt - start).count());
        // The hot key again releases the Ring; the panel goes once its closing motion is over.
        press(kK, false);
        press(kK, true);
        press(kK, false);
        press(kAltL, false);
        press(kControlL, false);
        until([&] { return !adapter->isOpen(); });
        scheduler->advance(1);
    }
    state.counters["mapped_median_ms"] = median(mapped);
    state.counters["first_frame_median_ms"] = median(firstFrame);
    adapter.reset();
    XCloseDisplay(dpy);
}
BENCHMARK(BM_HotKeyToRingPanelMapped)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // A bare server: without a window manager the panel maps at once, so the figure is the program's own.
    server = new orvane::testing::TestXServer(false);
    if (server->problem().empty()) {
        ::setenv("DISPLAY", server->display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    int qtArgc = 1;
    char name[] = "bench_live_ring";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete server;
    return 0;
}
