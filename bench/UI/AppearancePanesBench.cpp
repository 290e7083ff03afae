#include "../Support/BenchApplication.hpp"
#include "Core/App/AppStateBed.hpp"
#include "Platform/Sim/SimFrameClock.hpp"
#include "UI/Ring/Practice/RingStage.hpp"
#include "UI/Settings/Appearance/AppearancePane.hpp"
#include "UI/Settings/EdgeSliders/EdgeSlidersPane.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace orvane;

// The settings window's workspace over the application state on the simulated desktop.
struct Workspace {
    Workspace() {
        window.setAttribute(Qt::WA_DontShowOnScreen);
        column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        window.resize(823, 700); // the workspace of a settings window at its first size
        window.show();
    }

    AppearancePane* appearance() {
        return new AppearancePane(*bed.state, {{haptics, bed.sim.clock}, [] { return false; }, bed.sim.scheduler,
                                               bed.sim.clock, bed.sim.accessibility, frames});
    }
    EdgeSlidersPane* edgeSliders() { return new EdgeSlidersPane(*bed.state, {haptics, bed.sim.clock}, [] { return false; }); }

    // Puts the pane in the workspace and draws its first frame, as the window does when the sidebar switches.
    void show(QWidget* pane) {
        column->addWidget(pane);
        QCoreApplication::processEvents();
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        window.render(&painter);
    }

    bool hasApp = (bench::widgetApplication(), true);
    test::AppStateBed bed;
    std::shared_ptr<HapticDriver> haptics = std::make_shared<HapticDriver>(bed.sim.haptics);
    std::shared_ptr<sim::SimFrameClock> frames = std::make_shared<sim::SimFrameClock>();
    QWidget window;
    QVBoxLayout* column = nullptr;
    QImage picture{823, 700, QImage::Format_ARGB32_Premultiplied};
};

template <class Make>
void showPanes(benchmark::State& state, Make make) {
    Workspace workspace;
    // The first pane loads the fonts and symbol glyphs; the figure is for every pane after it.
    workspace.show(make(workspace));
    delete workspace.column->itemAt(0)->widget();
    for (auto _ : state) {
        QWidget* pane = make(workspace);
        workspace.show(pane);
        state.PauseTiming();
        delete pane;
        state.ResumeTiming();
    }
}

// Main-thread time from switching to a pane to its first finished frame: made, laid out, drawn.
void BM_AppearancePaneShown(benchmark::State& state) {
    showPanes(state, [](Workspace& w) -> QWidget* { return w.appearance(); });
}
BENCHMARK(BM_AppearancePaneShown)->Unit(benchmark::kMillisecond);

void BM_EdgeSlidersPaneShown(benchmark::State& state) {
    showPanes(state, [](Workspace& w) -> QWidget* { return w.edgeSliders(); });
}
BENCHMARK(BM_EdgeSlidersPaneShown)->Unit(benchmark::kMillisecond);

// One frame of the preview while its Ring moves, on a display at scale 2: the springs stepped by the frame clock,
// then the stage drawn (backdrop, frosted glass, plates and labels). The Ring replays its opening every second.
void BM_AppearancePreviewFrameAtScale2(benchmark::State& state) {
    Workspace workspace;
    AppearancePane* pane = workspace.appearance();
    workspace.show(pane);
    RingStage& stage = pane->stage();
    QImage frame(stage.size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 60 == 0) pane->replay();
        workspace.bed.sim.clock->advance(1.0 / 60);
        workspace.frames->refresh(workspace.bed.sim.clock->now());
        QPainter painter(&frame);
        stage.render(&painter);
    }
}
BENCHMARK(BM_AppearancePreviewFrameAtScale2)->Unit(benchmark::kMillisecond);

} // namespace
