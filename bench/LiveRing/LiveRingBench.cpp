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
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>

namespace {

using namespace orvane;
using Seconds = std::chrono::duration<double>;

constexpr unsigned kControlL = 37, kAltL = 64, kK = 45;

orvane::testing::TestXServer* server = nullptr;

// Another client of the server, on a thread of its own so that the program's main thread being busy never delays
// the moment a map is seen: the time of the first MapNotify of a child of the root since `reset`.
class MapWatcher {
public:
    explicit MapWatcher(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
        thread_ = std::thread([this] { run(); });
    }
    ~MapWatcher() {
        stop_ = true;
        thread_.join();
        XCloseDisplay(display_);
    }

    void reset() { mapped_ = 0; }
    std::optional<std::chrono::steady_clock::time_point> mappedAt() const {
        const auto ticks = mapped_.load();
        if (ticks == 0) return std::nullopt;
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(ticks));
    }

private:
    void run() {
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        while (!stop_) {
            if (!XPending(display_)) {
                ::poll(&fd, 1, 20);
                continue;
            }
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != MapNotify) continue;
            std::int64_t expected = 0;
            mapped_.compare_exchange_strong(expected, std::chrono::steady_clock::now().time_since_epoch().count());
        }
    }

    Display* display_;
    std::atomic<bool> stop_ = false;
    std::atomic<std::int64_t> mapped_ = 0;
    std::thread thread_;
};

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
    XTestFakeMotionEvent(dpy, -1, 640, 400, CurrentTime);
    XSync(dpy, False);
    MapWatcher watcher(server->display());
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
        hasPainted = false;
        watcher.reset();
        const auto start = std::chrono::steady_clock::now();
        press(kK, true);
        until([&] { return watcher.mappedAt() && hasPainted; });
        const std::optional<std::chrono::steady_clock::time_point> mappedAt = watcher.mappedAt();
        const bool isMapped = mappedAt.has_value();
        if (!isMapped || !hasPainted) {
            state.SkipWithError("the Ring panel did not appear");
            break;
        }
        mapped.push_back(Seconds(*mappedAt - start).count() * 1000);
        firstFrame.push_back(Seconds(painted - start).count() * 1000);
        state.SetIterationTime(Seconds(*mappedAt - start).count());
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
