#include "../Support/BenchApplication.hpp"
#include "UI/Settings/Editor/Canvas/EditorCanvas.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <memory>

namespace {

using namespace orvane;

// A screen of two pixels per point, as the canvas is measured on.
void widgetApplication() { bench::widgetApplication("2"); }

// The practice Ring on a stage the canvas fills at scale 1, on a screen of two pixels per point.
struct Stage {
    Stage() {
        canvas.setAttribute(Qt::WA_DontShowOnScreen);
        canvas.resize(472, 472);
        canvas.setRing(Ring::practice(), true);
        canvas.setSelection(2, std::nullopt, false);
        canvas.show();
        image.setDevicePixelRatio(2);
    }
    void draw(const QRegion& region = {}) {
        QPainter painter(&image);
        // As the window draws an opaque widget: nothing beneath it first.
        canvas.render(&painter, region.isEmpty() ? QPoint() : region.boundingRect().topLeft(), region,
                      QWidget::DrawChildren);
    }

    bool hasApp = (widgetApplication(), true);
    EditorCanvas canvas{{}, std::make_shared<SteadyClock>(), [] { return false; }};
    QImage image{944, 944, QImage::Format_ARGB32_Premultiplied};
};

// The whole stage and canvas, as when the editor is shown or a Ring is switched.
void BM_EditorCanvasDrawnAtScale2(benchmark::State& state) {
    Stage stage;
    stage.draw();
    for (auto _ : state) {
        stage.draw();
        benchmark::DoNotOptimize(stage.image.constBits());
    }
}
BENCHMARK(BM_EditorCanvasDrawnAtScale2)->Unit(benchmark::kMillisecond);

// One frame of a plate dragged over the Ring: the drag moves onto the next plate, the canvas takes it as its drop
// target, and what that changed is drawn again.
void BM_EditorCanvasDragFrame(benchmark::State& state) {
    Stage stage;
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-orvane-editor-slot"), "2");
    stage.draw();
    int plate = 0;
    for (auto _ : state) {
        plate = (plate + 1) % 8;
        const QPointF at = stage.canvas.fromCanvas(EditorCanvasGeometry::plateCenter(plate));
        QDragMoveEvent move(at.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&stage.canvas, &move);
        stage.draw(QRegion(stage.canvas.canvasBounds().toAlignedRect()));
        benchmark::DoNotOptimize(stage.image.constBits());
    }
}
BENCHMARK(BM_EditorCanvasDragFrame)->Unit(benchmark::kMillisecond);

} // namespace
