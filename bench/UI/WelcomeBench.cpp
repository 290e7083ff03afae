// The welcome window: one frame of the hero while its ring turns (drawn at scale 2, budget 2 ms), and the wake-ups
// of the main thread once the window is closed (there should be none).
#include "../Support/BenchApplication.hpp"
#include "Core/App/AppStateBed.hpp"
#include "Platform/Sim/SimFrameClock.hpp"
#include "UI/Onboarding/WelcomeHero.hpp"
#include "UI/Onboarding/WelcomePage.hpp"
#include "UI/Onboarding/WelcomeView.hpp"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

#include <memory>

namespace {

using namespace orvane;

WelcomeView::Options options(test::AppStateBed& bed, WelcomeView::Options o = {}) {
    o.detent = {std::make_shared<HapticDriver>(bed.sim.haptics), bed.sim.clock};
    o.scheduler = bed.sim.scheduler;
    o.accessibility = bed.sim.accessibility;
    return o;
}

// A frame of the hero while the ring turns and the mascot wobbles: the springs stepped to the frame's time, then
// everything drawn into the window's backing picture at scale 2.
void BM_WelcomeHeroFrame(benchmark::State& run) {
    bench::widgetApplication();
    test::AppStateBed bed;
    auto frames = std::make_shared<sim::SimFrameClock>();
    WelcomeView::Options o = options(bed);
    o.frameClock = [frames](QWidget&) { return frames; };
    WelcomeView view(*bed.state, o);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(700, 630);
    view.show();
    WelcomeHero& hero = dynamic_cast<WelcomePage&>(*view.page()).hero();
    QImage backing(hero.size() * 2, QImage::Format_ARGB32_Premultiplied);
    backing.setDevicePixelRatio(2);
    int frame = 0;
    for (auto _ : run) {
        // A click every 20 frames keeps the ring turning.
        if (frame++ % 20 == 0) hero.mascot().click();
        bed.sim.clock->advance(1.0 / 120);
        frames->refresh(bed.sim.clock->now());
        backing.fill(Qt::transparent);
        QPainter painter(&backing);
        hero.paintFrame(painter);
    }
}
BENCHMARK(BM_WelcomeHeroFrame)->Unit(benchmark::kMillisecond);

// The main thread's wake-ups (timer events and frame requests) over half a second once the welcome window was
// closed in the middle of its motion, on the window's real frame clock.
void BM_ClosedWelcomeWindowWakeUps(benchmark::State& run) {
    bench::widgetApplication();
    test::AppStateBed bed;
    auto* view = new WelcomeView(*bed.state, options(bed));
    view->resize(700, 630);
    view->show();
    QCoreApplication::processEvents();
    view->flow().advance();
    QCoreApplication::processEvents();
    view->close();
    // What the close itself posted (the last repaint) is not a wake-up of the closed window.
    QCoreApplication::processEvents();

    struct Counter final : QObject {
        QObject* own = nullptr;
        long count = 0;
        bool eventFilter(QObject* receiver, QEvent* event) override {
            const bool wakeUp = event->type() == QEvent::Timer || event->type() == QEvent::UpdateRequest;
            if (wakeUp && receiver != own) ++count;
            return false;
        }
    } counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    long total = 0;
    for (auto _ : run) {
        QEventLoop loop;
        QTimer end;
        end.setSingleShot(true);
        counter.own = &end;
        QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
        counter.count = 0;
        end.start(500);
        loop.exec();
        total += counter.count;
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    run.counters["wakeUpsPerSecond"] = benchmark::Counter(double(total) / (0.5 * double(run.iterations())));
    delete view;
}
BENCHMARK(BM_ClosedWelcomeWindowWakeUps)->Iterations(4)->Unit(benchmark::kMillisecond);

} // namespace
