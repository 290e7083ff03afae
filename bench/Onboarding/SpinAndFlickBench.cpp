#include "../Support/BenchApplication.hpp"
#include "Platform/Sim/SimHaptics.hpp"
#include "UI/Onboarding/Game/SpinAndFlickView.hpp"
#include "UI/Ring/Practice/RingStage.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {

using namespace orvane;
using Event = RingSession::Event;

// Scale 2: the stage's backdrop, frost and Ring are drawn at twice their size in points.
void widgetApplication() { bench::widgetApplication("2"); }

struct GamePage {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(10);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(*clock);
    std::unique_ptr<SpinAndFlickView> view;

    GamePage() {
        widgetApplication();
        SpinAndFlickController::Options options;
        options.scheduler = scheduler;
        options.clock = clock;
        options.haptics = std::make_shared<HapticDriver>(std::make_shared<sim::SimHaptics>(clock));
        view = std::make_unique<SpinAndFlickView>(std::move(options), SpinAndFlickView::Seams{});
        view->resize(700, 540);
        view->show();
    }
    RingPresentation& ring() { return view->controller().presentation(); }

    // One frame of a run: the pointer sweeps on around the open Ring, so the focus and the springs move.
    void sweep() {
        angle += 0.05;
        clock->advance(1.0 / 120);
        ring().send(Event::move(std::sin(angle) * 100, std::cos(angle) * 100), ring().session().generation());
        ring().motion().tick({clock->now(), clock->now() + 1.0 / 120});
    }
    double angle = 0;

    // The stage, its Ring and (while no run is on) the card over it, as one frame at scale 2.
    void frame(QImage& image) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QWidget* holder = view->stage().parentWidget();
        holder->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    // A picture at scale 2 of the stage with its holder, or of the whole page.
    QImage canvas(bool wholePage = false) {
        const QSize size = wholePage ? view->size() : view->stage().parentWidget()->size();
        QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        return image;
    }
};

// Before a run: the Ring resting under the start card.
void BM_SpinAndFlickFrameUnderTheCard(benchmark::State& state) {
    GamePage page;
    QImage image = page.canvas();
    for (auto _ : state) page.frame(image);
}
BENCHMARK(BM_SpinAndFlickFrameUnderTheCard)->Unit(benchmark::kMillisecond);

// During a run: the pointer sweeps around the open Ring, so the focus and the springs move every frame.
void BM_SpinAndFlickFramePlaying(benchmark::State& state) {
    GamePage page;
    page.view->controller().start();
    QImage image = page.canvas();
    for (auto _ : state) {
        page.sweep();
        page.frame(image);
    }
}
BENCHMARK(BM_SpinAndFlickFramePlaying)->Unit(benchmark::kMillisecond);

// During a run, what the window repaints for a frame of the Ring: the page within the stage's bounds, every widget
// under them drawn again (the page, the stage's holder with its shadow, the stage), at scale 2.
void BM_SpinAndFlickPageFramePlaying(benchmark::State& state) {
    GamePage page;
    page.view->controller().start();
    QImage image = page.canvas(true);
    const QRect stage(page.view->stage().mapTo(page.view.get(), QPoint()), page.view->stage().size());
    for (auto _ : state) {
        page.sweep();
        image.fill(Qt::transparent);
        QPainter painter(&image);
        page.view->render(&painter, stage.topLeft(), QRegion(stage));
    }
}
BENCHMARK(BM_SpinAndFlickPageFramePlaying)->Unit(benchmark::kMillisecond);

// The whole page drawn afresh at scale 2, as when the window first shows it or the clock's second changes in a run.
void BM_SpinAndFlickWholePage(benchmark::State& state) {
    GamePage page;
    page.view->controller().start();
    QImage image = page.canvas(true);
    for (auto _ : state) {
        page.sweep();
        image.fill(Qt::transparent);
        QPainter painter(&image);
        page.view->render(&painter);
    }
}
BENCHMARK(BM_SpinAndFlickWholePage)->Unit(benchmark::kMillisecond);

} // namespace
