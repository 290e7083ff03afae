#include "../Support/BenchApplication.hpp"
#include "Core/App/AppStateBed.hpp"
#include "UI/Settings/General/GeneralPane.hpp"
#include "UI/Settings/Model/GeneralPaneModel.hpp"
#include "UI/Settings/Permissions/PermissionsPane.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

namespace {

using namespace orvane;

// What the main thread does when the sidebar switches to a pane after the first time: build it, lay it out in the
// window's workspace and paint it through the event loop, then throw it away as the next switch does.
void showPane(benchmark::State& run, const std::function<QWidget*(test::AppStateBed&)>& make) {
    bench::widgetApplication();
    test::AppStateBed bed;
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(800, 700);
    window.show();
    for (auto _ : run) {
        QWidget* pane = make(bed);
        pane->setParent(&window);
        pane->resize(window.size());
        pane->show();
        QCoreApplication::processEvents();
        bed.sim.scheduler->runDue();
        delete pane;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void BM_GeneralPaneShown(benchmark::State& run) {
    showPane(run, [](test::AppStateBed& bed) -> QWidget* {
        auto model = GeneralPaneModel::make(
            {*bed.state, bed.sim.filePanels, bed.sim.clipboard, bed.sim.opener,
             DesktopEntryInstaller(*bed.sim.fileSystem, {"/home/user/.local/share/applications",
                                                         "/home/user/.config/autostart"},
                                   "/usr/bin/orvane"),
             bed.sim.platform.system, "0.1.0", "1"});
        return new GeneralPane(*bed.state, std::move(model), {{}, {}, bed.sim.platform.wallClock, "/home/user"});
    });
}
BENCHMARK(BM_GeneralPaneShown)->Unit(benchmark::kMillisecond);

void BM_PermissionsPaneShown(benchmark::State& run) {
    showPane(run, [](test::AppStateBed& bed) -> QWidget* {
        return new PermissionsPane(*bed.state, {PermissionFacts::Session::x11, bed.sim.touchDevices,
                                                bed.sim.mediaPlayers, bed.sim.workspace, "/home/user"});
    });
}
BENCHMARK(BM_PermissionsPaneShown)->Unit(benchmark::kMillisecond);

} // namespace
