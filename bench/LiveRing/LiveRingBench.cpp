// From the trigger to the Ring on screen, on a private X server: the toggle hot key pressed through XTest, then the
// panel's MapNotify as another client sees it, and the first frame the panel paints. Run by hand:
//   build/release/bench/LiveRing/bench_live_ring
#include "UI/LiveRing/LiveRing.hpp"

#include <QApplication>
#include <QEvent>

#include "Platform/Linux/LinuxPlatform.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/TestXServer.hpp"
#include "UI/Panels/QtOverlayPanels.hpp"
#include "UI/Ring/RingPresentation.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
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

// Each iteration opens the Ring with the hot key and releases it with the hot key again. The time is the map's;
// the CPU time counts the probe's own busy waits for the frames and the closing, so it says little. With `afterPick` (the
// argument 1) the pointer first moves toward a slot, so the Ring is released toward it with its rim bent, and the
// next opening starts from that Ring. The second argument is the desktop: 0 without a compositing manager (the
// window is cut to the Ring's outline), 1 with one (claimed by the probe). Besides the times to
// the map and to the first frame: how long the opening's first frames took to paint and how many of them took the
// Ring's glass from a kept picture.
void BM_HotKeyToRingPanelMapped(benchmark::State& state) {
    if (!server || !server->problem().empty()) {
        state.SkipWithError("no X server");
        return;
    }
    const bool afterPick = state.range(0) != 0;
    const bool compositing = state.range(1) != 0;
    orvane::testing::TempFolder folder;
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    Display* dpy = XOpenDisplay(server->display().c_str());
    if (compositing) {
        // The probe's own client stands in for a compositing manager: it owns the screen's selection.
        const Window manager = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(dpy, XInternAtom(dpy, "_NET_WM_CM_S0", False), manager, CurrentTime);
        XSync(dpy, False);
    }
    ManualClock manual;
    auto scheduler = std::make_shared<ManualScheduler>(manual);
    Platform platform = linux_platform::makeLinuxPlatform(scheduler);
    platform.panels = std::make_shared<ui::QtOverlayPanels>(platform.windows);
    SpinInputCoordinator coordinator(platform);
    coordinator.start();

    // The opening's first frames, each painted after `start`: when it was done, how long its paint took and whether
    // its glass came from a picture.
    struct Paint {
        std::chrono::steady_clock::time_point done;
        double milliseconds = 0;
        bool visible = false; // an opening's first frame may still be fully transparent
        bool glassKept = false;
    };
    constexpr std::size_t kFirstFrames = 12;
    std::vector<Paint> paints;
    bool recording = false;
    const RingPanelWidget* panelWidget = nullptr;
    const RingPresentation* shown = nullptr;
    std::chrono::steady_clock::time_point paintStart;
    int servedBefore = 0;
    class PaintStart final : public QObject {
    public:
        explicit PaintStart(std::function<void()> started) : started_(std::move(started)) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) started_();
            return false;
        }

    private:
        std::function<void()> started_;
    };
    PaintStart paintStarted([&] {
        paintStart = std::chrono::steady_clock::now();
        if (panelWidget) servedBefore = panelWidget->viewCache().glassServedCount();
    });
    // When the frost of the screen behind the Ring was shown, while the first frames were waited for.
    std::optional<std::chrono::steady_clock::time_point> frostedAt;
    LiveRingParts parts;
    parts.preparePanel = [&](RingPanelWidget& widget) {
        panelWidget = &widget;
        widget.onFrosted = [&] {
            if (recording && !frostedAt) frostedAt = std::chrono::steady_clock::now();
        };
        widget.installEventFilter(&paintStarted);
        widget.onPainted = [&] {
            if (!recording || paints.size() >= kFirstFrames) return;
            const auto now = std::chrono::steady_clock::now();
            paints.push_back({now, Seconds(now - paintStart).count() * 1000,
                              shown && shown->motion().frame().opacity > 0,
                              widget.viewCache().glassServedCount() > servedBefore});
        };
    };
    auto adapter = makeLiveRing(platform, coordinator, std::move(parts));
    adapter->start();
    adapter->setHotkey(KeyChord{40, KeyChord::Modifiers{KeyChord::Modifiers::control.rawValue |
                                                        KeyChord::Modifiers::option.rawValue}});

    // The hot key is held while the opening's first frames are waited for: a slow build would see the server repeat
    // it, and the repeat closes the Ring.
    XAutoRepeatOff(dpy);
    constexpr int kHomeX = 640, kHomeY = 400;
    XTestFakeMotionEvent(dpy, -1, kHomeX, kHomeY, CurrentTime);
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
    const RingPresentation& model = adapter->overlay().model();
    shown = &model;

    std::vector<double> mapped, firstFrame, firstRing, firstRingPaint, firstFramesPaint, frosted;
    int kept = 0, counted = 0, firstKept = 0, picks = 0;
    for (auto _ : state) {
        press(kControlL, true);
        press(kAltL, true);
        paints.clear();
        frostedAt.reset();
        recording = true;
        watcher.reset();
        const auto start = std::chrono::steady_clock::now();
        press(kK, true);
        until([&] { return watcher.mappedAt() && paints.size() >= kFirstFrames; });
        recording = false;
        const std::optional<std::chrono::steady_clock::time_point> mappedAt = watcher.mappedAt();
        if (!mappedAt || paints.empty()) {
            state.SkipWithError("the Ring panel did not appear");
            break;
        }
        mapped.push_back(Seconds(*mappedAt - start).count() * 1000);
        firstFrame.push_back(Seconds(paints.front().done - start).count() * 1000);
        double total = 0;
        bool seen = false;
        for (const Paint& paint : paints) {
            total += paint.milliseconds;
            if (!paint.visible) continue;
            if (!seen) {
                seen = true;
                firstRing.push_back(Seconds(paint.done - start).count() * 1000);
                firstRingPaint.push_back(paint.milliseconds);
                firstKept += paint.glassKept ? 1 : 0;
            }
            kept += paint.glassKept ? 1 : 0;
            ++counted;
        }
        firstFramesPaint.push_back(total);
        if (frostedAt) frosted.push_back(Seconds(*frostedAt - start).count() * 1000);
        state.SetIterationTime(Seconds(*mappedAt - start).count());
        if (afterPick) {
            // Toward a slot, a different one each time (so no two Rings before an opening rested alike), until the
            // Ring focuses it.
            const double angle = 0.9 * picks++;
            XTestFakeMotionEvent(dpy, -1, kHomeX + static_cast<int>(std::lround(120 * std::sin(angle))),
                                 kHomeY - static_cast<int>(std::lround(120 * std::cos(angle))), CurrentTime);
            XSync(dpy, False);
            until([&] { return RingPresentation::selectionOf(model.displayState().get()).focused.has_value(); });
        }
        // The hot key again releases the Ring; the panel goes once its closing motion is over.
        press(kK, false);
        press(kK, true);
        press(kK, false);
        press(kAltL, false);
        press(kControlL, false);
        until([&] { return !adapter->isOpen(); });
        // The closing motion plays out on the panel's frame clock, as it does before the panel goes.
        until([&] { return model.motion().fluid().isResting(); });
        scheduler->advance(1);
        XTestFakeMotionEvent(dpy, -1, kHomeX, kHomeY, CurrentTime);
        XSync(dpy, False);
    }
    state.counters["mapped_median_ms"] = median(mapped);
    state.counters["first_frame_median_ms"] = median(firstFrame);
    // The first frame that shows the Ring: when it was done and how long its paint took.
    state.counters["ring_frame_median_ms"] = median(firstRing);
    state.counters["ring_frame_paint_median_ms"] = median(firstRingPaint);
    state.counters["first_frames_paint_median_ms"] = median(firstFramesPaint);
    // How soon the glass frosted the screen behind it (of the openings whose frost came with their first frames).
    state.counters["frosted_median_ms"] = median(frosted);
    // Of the frames that showed the Ring, and of the first such frame of each opening, the share whose glass came
    // from a kept picture.
    state.counters["glass_kept"] = counted ? static_cast<double>(kept) / counted : 0;
    state.counters["ring_frame_glass_kept"] = firstRing.empty() ? 0 : static_cast<double>(firstKept) / firstRing.size();
    adapter.reset();
    XAutoRepeatOn(dpy);
    XCloseDisplay(dpy);
}
BENCHMARK(BM_HotKeyToRingPanelMapped)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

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
