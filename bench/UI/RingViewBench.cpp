#include "Core/Feel/CrownAudioEngine.hpp"
#include "Core/Knob/KnobController.hpp"
#include "Platform/Linux/Artwork/PictureDecoding.hpp"
#include "Platform/Linux/Artwork/QtArtworkLoader.hpp"
#include "Platform/Sim/SimAudioOutput.hpp"
#include "Platform/Sim/SimHaptics.hpp"
#include "UI/Ring/RingViewCache.hpp"
#include "UI/Ring/RingView.hpp"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <numbers>

namespace {

using namespace orvane;
using Event = RingSession::Event;

class StaticTarget final : public KnobTarget {
public:
    StaticTarget(std::string id, double value) : id_(std::move(id)), value_(value) {}
    std::string id() const override { return id_; }
    KnobReadback read(Point) override { return KnobReadback::value(value_); }
    std::optional<double> write(double value) override { return value_ = value; }

private:
    std::string id_;
    double value_;
};

struct LiveRing {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(10);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(*clock);
    std::shared_ptr<CrownAudioEngine> audio = std::make_shared<CrownAudioEngine>(
        std::make_shared<sim::SimAudioOutput>(scheduler), scheduler, clock);
    RingPresentation model{{std::make_shared<HapticDriver>(std::make_shared<sim::SimHaptics>(clock)), audio,
                            std::make_shared<KnobController>(
                                std::vector<std::shared_ptr<KnobTarget>>{
                                    std::make_shared<StaticTarget>("volume", 40),
                                    std::make_shared<StaticTarget>("brightness", 60),
                                    std::make_shared<StaticTarget>("dimmer", 0),
                                    std::make_shared<StaticTarget>("timer", 25)},
                                nullptr),
                            nullptr},
                           scheduler, clock};
    LiveRing() { model.begin({Ring::practice()}, {}); }
};

// One application for every run: a new one would load the fonts again on its first frame.
void guiApplication() {
    static int argc = 1;
    static char name[] = "bench_ring_view";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed, as in BenchApplication.hpp.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// One pointer move through the whole event path: session, Knob sync, feel, spring input and timers. The pointer
// sweeps around the Ring, so the focus moves every few events as it does under a real hand.
void BM_PresentationSendMove(benchmark::State& state) {
    LiveRing ring;
    double angle = 0;
    for (auto _ : state) {
        angle += 0.05;
        ring.clock->advance(1.0 / 120);
        ring.model.send(Event::move(std::sin(angle) * 100, std::cos(angle) * 100), ring.model.session().generation());
    }
}
BENCHMARK(BM_PresentationSendMove);

// Frames of the Ring view at scale 2, from the view model to the finished image, with a slot focused and the
// value arc drawn: as the Ring panel draws them (parts kept as pictures between frames), and with every part drawn
// afresh (a window's first frame).
// The Ring panel's drawing at scale 2: labels under the slots, glass drawn offscreen, pictures kept or not.
struct RingCanvas {
    RingViewModel::Environment environment;
    RingGlassLook::Environment glass;
    RingViewCache cache;
    QImage image{1360, 1360, QImage::Format_ARGB32_Premultiplied};

    RingCanvas() {
        environment.appearance.labels = RingLabelPosition::under;
        glass.offscreen = true;
    }

    void draw(RingPresentation& model, bool keepParts = true) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(2, 2);
        RingView::paint(painter, RingViewModel::make(model, model.motion().frame(), environment),
                        {glass, nullptr, 2, keepParts ? &cache : nullptr});
    }
};

void ringViewFrames(benchmark::State& state, bool keepParts) {
    guiApplication();
    LiveRing ring;
    ring.model.send(Event::move(100, 0), ring.model.session().generation());
    ring.model.motion().fluid().snap();
    ring.model.motion().wake();
    RingCanvas canvas;
    for (auto _ : state) canvas.draw(ring.model, keepParts);
}

void BM_RingViewFrame(benchmark::State& state) { ringViewFrames(state, true); }
BENCHMARK(BM_RingViewFrame)->Unit(benchmark::kMillisecond);

void BM_RingViewFrameNothingKept(benchmark::State& state) { ringViewFrames(state, false); }
BENCHMARK(BM_RingViewFrameNothingKept)->Unit(benchmark::kMillisecond);

// A Ring opening in the panel at scale 2, the pictures kept from the Ring before (the panel keeps them across
// Rings): the first frame after the trigger, or every frame of the opening until the Ring rests (the time is the
// whole opening's, `frames` says how many it took). The Ring before closed at rest, or was released toward a slot
// (`afterPick`, a different one each time, so no two Rings before an opening rested alike), which leaves its rim
// bent into the next opening. With `drawnAhead` the glass of the opening's first frame is drawn into the cache
// once the Ring before has closed, as the panel does when it lets that Ring go (not timed).
// `glass_kept` is the share of the timed frames that took their glass from a picture, `drawn` the pictures drawn
// in the timed frames of one opening.
void ringViewOpening(benchmark::State& state, bool wholeOpening, bool afterPick = false, bool drawnAhead = false) {
    guiApplication();
    LiveRing ring;
    RingCanvas canvas;
    const auto frame = [&] { canvas.draw(ring.model); };
    const auto step = [&] {
        ring.model.motion().fluid().step(1.0 / 60);
        ring.model.motion().wake();
    };
    int picks = 0;
    const auto reopen = [&] {
        if (afterPick) {
            const double angle = 0.9 * picks++;
            ring.model.send(Event::move(100 * std::sin(angle), 100 * std::cos(angle)),
                            ring.model.session().generation());
            ring.model.motion().fluid().snap();
            ring.model.send(Event::release(), ring.model.session().generation());
            // Closed as the motion driver closes it: stepped until it rests, then snapped.
            for (int i = 0; i < 120 && !ring.model.motion().fluid().isResting(); ++i) step();
            ring.model.motion().fluid().snap();
        } else {
            ring.model.send(Event::cancel(), ring.model.session().generation());
            ring.model.motion().fluid().snap();
        }
        if (drawnAhead) {
            RingView::keepGlass(
                RingViewModel::make(ring.model, ring.model.openingFrame(1.0 / 60), canvas.environment),
                {canvas.glass, nullptr, 2, &canvas.cache});
        }
        ring.model.begin({Ring::practice()}, {});
        step();
    };
    // The Ring before: opened and drawn at rest.
    reopen();
    ring.model.motion().fluid().snap();
    ring.model.motion().wake();
    frame();
    frame();
    int frames = 0, served = 0, drawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reopen();
        const int servedBefore = canvas.cache.glassServedCount();
        const int drawnBefore = canvas.cache.drawCount();
        state.ResumeTiming();
        frame();
        ++frames;
        if (wholeOpening) {
            while (!ring.model.motion().fluid().isResting()) {
                step();
                frame();
                ++frames;
            }
        }
        served += canvas.cache.glassServedCount() - servedBefore;
        drawn += canvas.cache.drawCount() - drawnBefore;
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["glass_kept"] = frames ? static_cast<double>(served) / frames : 0;
    state.counters["drawn"] = benchmark::Counter(drawn, benchmark::Counter::kAvgIterations);
}

void BM_RingViewFirstFrame(benchmark::State& state) { ringViewOpening(state, false); }
BENCHMARK(BM_RingViewFirstFrame)->Unit(benchmark::kMillisecond);

void BM_RingViewOpening(benchmark::State& state) { ringViewOpening(state, true); }
BENCHMARK(BM_RingViewOpening)->Unit(benchmark::kMillisecond);

void BM_RingViewFirstFrameAfterPick(benchmark::State& state) { ringViewOpening(state, false, true); }
BENCHMARK(BM_RingViewFirstFrameAfterPick)->Unit(benchmark::kMillisecond);

void BM_RingViewFirstFrameAfterPickDrawnAhead(benchmark::State& state) { ringViewOpening(state, false, true, true); }
BENCHMARK(BM_RingViewFirstFrameAfterPickDrawnAhead)->Unit(benchmark::kMillisecond);

void BM_RingViewOpeningAfterPick(benchmark::State& state) { ringViewOpening(state, true, true, true); }
BENCHMARK(BM_RingViewOpeningAfterPick)->Unit(benchmark::kMillisecond);

// The CPU time this thread has taken: a frame's cost, however busy the machine is with other work.
double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A cover as a player may name it: 4000 pixels a side, as a JPEG (the bytes a download or a file gives).
QByteArray largeCover() {
    QImage picture(4000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) row[x] = qRgb(x * 255 / 4000, y * 255 / 4000, (x ^ y) & 0xFF);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "jpg", 90);
    return bytes;
}

// A media App Ring opening in the panel at scale 2, its hub filled with the player's cover (argument 1) or with
// none (0); argument 2 takes the cover whole, as a loader that read it at full size would give it. The cover comes
// as the program's loader gives it on a screen of two pixels a point (not timed). The hub tilts (a wheel's recoil)
// and its veil darkens (a slot is focused on the third frame), so every frame draws the hub anew. The time is the
// whole opening's; `frames` says how many it took, `frame_ms` the mean frame's drawing and `slowest_ms` the slowest
// one's, in CPU time.
void BM_RingViewOpeningWithCover(benchmark::State& state) {
    guiApplication();
    LiveRing ring;
    RingCanvas canvas;
    std::shared_ptr<const PixelImage> cover;
    if (state.range(0) != 0) {
        const QByteArray bytes = largeCover();
        const int side = static_cast<int>(std::ceil(RingView::largestArtworkPoints() * 2));
        cover = std::make_shared<const PixelImage>(
            state.range(0) == 1 ? *linux_platform::QtArtworkLoader::decode(bytes, side)
                                : linux_platform::pixelImage(linux_platform::decodePicture(bytes)));
    }
    const auto step = [&] {
        ring.model.motion().fluid().step(1.0 / 60);
        ring.model.motion().view().step(1.0 / 60);
        ring.model.motion().wake();
    };
    const auto resting = [&] { return ring.model.motion().fluid().isResting() && ring.model.motion().view().isResting(); };
    double total = 0, slowest = 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ring.model.send(Event::cancel(), ring.model.session().generation());
        ring.model.motion().snap();
        ring.model.begin({Ring::practice()}, {});
        // Each opening's cover is a picture of its own, as each opening's answer from the player is.
        ring.model.setHub(RingHub{cover ? std::make_shared<const PixelImage>(*cover) : nullptr, true, "Night Drive",
                                  std::string("The Late Shows"), {}});
        ring.model.recoil(480);
        step();
        state.ResumeTiming();
        for (int i = 0; i == 0 || !resting(); ++i) {
            if (i == 2) ring.model.send(Event::move(100, 0), ring.model.session().generation());
            const double start = threadMilliseconds();
            canvas.draw(ring.model);
            const double ms = threadMilliseconds() - start;
            total += ms;
            slowest = std::max(slowest, ms);
            ++frames;
            step();
        }
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["frame_ms"] = frames ? total / frames : 0;
    state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_RingViewOpeningWithCover)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Showing a Ring: the presentation set up for it, before anything is drawn.
void BM_PresentationBegin(benchmark::State& state) {
    LiveRing ring;
    for (auto _ : state) ring.model.begin({Ring::practice()}, {});
}
BENCHMARK(BM_PresentationBegin)->Unit(benchmark::kMicrosecond);

} // namespace
