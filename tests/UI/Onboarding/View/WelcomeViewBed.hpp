#pragma once

#include "Core/App/AppStateBed.hpp"
#include "Platform/Sim/SimFrameClock.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Onboarding/WelcomeView.hpp"
#include "UI/Settings/Kit/PillButton.hpp"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>

#include <string>
#include <vector>

namespace orvane::test {

// The welcome window over the application state on the simulated desktop: its motions and the pages' Rings run on
// frame clocks the test refreshes, on the simulated clock.
struct WelcomeViewBed {
    explicit WelcomeViewBed(WelcomeStep step = WelcomeStep::welcome, bool dark = false,
                            WelcomeView::GamePageFactory game = {}) {
        QApplication::setPalette(WindowAppearance::palette(dark));
        WelcomeView::Options options;
        options.step = step;
        options.openSettings = [this] { log.push_back("openSettings"); };
        options.close = [this] {
            log.push_back("close");
            window.close();
        };
        options.detent = {haptics, bed.sim.clock};
        options.scheduler = bed.sim.scheduler;
        options.accessibility = bed.sim.accessibility;
        options.frameClock = [this](QWidget& widget) {
            clocks.push_back(std::make_shared<sim::SimFrameClock>());
            if (&widget == view) windowClock = clocks.back();
            return clocks.back();
        };
        options.gamePage = std::move(game);
        window.resize(700, 630);
        view = new WelcomeView(*bed.state, std::move(options), &window);
        view->resize(window.size());
        window.show();
        // The window holds the keyboard, as the welcome window does when it opens.
        window.activateWindow();
        QCoreApplication::processEvents();
    }

    // The frame clock of the window's own motions.
    sim::SimFrameClock& frames() { return *windowClock; }
    // Lets `seconds` pass, a frame at a time, as the window's display would (the pages' Rings' too).
    void run(double seconds) {
        const double end = bed.sim.clock->now() + seconds;
        while (bed.sim.clock->now() < end) {
            bed.sim.clock->advance(1.0 / 120);
            for (const auto& clock : clocks) clock->refresh(bed.sim.clock->now());
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A footer button's title as a screen reader reads it out, which is as it is shown.
    static std::string title(PillButton& button) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&button);
        return reader ? reader->text(QAccessible::Name).toStdString() : std::string();
    }
    std::vector<std::string> footer() const {
        std::vector<std::string> titles;
        for (PillButton* button : view->footerButtons()) {
            titles.push_back(title(*button) + (button->isProminent() ? " (prominent)" : ""));
        }
        return titles;
    }
    PillButton* button(const std::string& wanted) const {
        for (PillButton* button : view->footerButtons()) {
            if (title(*button) == wanted) return button;
        }
        return nullptr;
    }

    void save(const std::string& name) {
        const QByteArray folder = qgetenv("ORVANE_RENDER_DIR");
        if (folder.isEmpty()) return;
        window.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromStdString(name) + ".png"));
    }

    // The application object comes before any widget.
    bool hasApp = (ensureWidgetApp(), true);
    AppStateBed bed;
    std::shared_ptr<HapticDriver> haptics = std::make_shared<HapticDriver>(bed.sim.haptics);
    // Every frame clock made, the window's and the pages' Rings'.
    std::vector<std::shared_ptr<sim::SimFrameClock>> clocks;
    std::shared_ptr<sim::SimFrameClock> windowClock;
    std::vector<std::string> log;
    QWidget window;
    WelcomeView* view = nullptr;
};

} // namespace orvane::test
