/*
 * Draws the real settings window, with either the Appearance or the Edge Sliders pane in it, and
 * checks pixels of the result. PaneWindow prepares the state, builds the view through the same
 * kind of pane factory the program uses, and runs two simulated seconds so that animations finish
 * before a picture is taken. The tests then map widget positions into the picture and look at the
 * colours there. Pictures are also saved to disk when ORVANE_RENDER_DIR names a folder.
 */
#include "Core/App/AppStateBed.hpp"
#include "Platform/Sim/SimFrameClock.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Ring/Practice/RingStage.hpp"
#include "UI/Settings/Appearance/AppearancePane.hpp"
#include "UI/Settings/EdgeSliders/EdgeSlidersPane.hpp"
#include "UI/Settings/Kit/EdgeBadge.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/Kit/DraftField.hpp"
#include "UI/Settings/Window/SettingsView.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace orvane {
namespace {

// The settings window showing the Appearance or the Edge Sliders pane, as the program builds them.
struct PaneWindow {
    // The state is prepared before the view exists, so the panes are built over settings that are
    // already on.
    PaneWindow(SettingsWorkspace workspace, bool dark, QSize size) {
        QApplication::setPalette(WindowAppearance::palette(dark));
        bed.state->setEdgeSliders({true, EdgeAssignment::brightness, EdgeAssignment::backlight});
        // No end event follows, so the slide on the right edge stays in progress and its badge is
        // live in the picture.
        bed.state->coordinator().onEdgeEvent(EdgeSliderRecognizer::Began{EdgeSide::right});
        SettingsView::Options options;
        options.detent = {haptics, bed.sim.clock};
        options.reduceMotion = [] { return false; };
        // The lambda holds its own copy of options, because the local one is moved into the view
        // and ends with this constructor. The copy is made before panes is assigned, so the
        // function doesn't contain itself. Capturing this ties it to a PaneWindow that stays in
        // place.
        options.panes = [this, options](SettingsWorkspace shown) -> QWidget* {
            if (shown == SettingsWorkspace::appearance) {
                appearance = new AppearancePane(*bed.state, {options.detent, options.reduceMotion, bed.sim.scheduler,
                                                             bed.sim.clock, bed.sim.accessibility, frames});
                return appearance;
            }
            if (shown == SettingsWorkspace::edgeSliders)
                return new EdgeSlidersPane(*bed.state, options.detent, options.reduceMotion);
            // Other workspaces get no pane from this factory.
            return nullptr;
        };
        window.setAttribute(Qt::WA_DontShowOnScreen);
        view = new SettingsView(*bed.state, nav, *bed.sim.uuids, std::move(options), &window);
        // The workspace is chosen after the view is built, so the pane arrives through navigation,
        // and the cross-fade has to run out below.
        nav.setWorkspace(workspace);
        window.resize(size);
        view->resize(size);
        window.show();
        // Everything comes to rest: the cross-fade, the preview's opening, the springs.
        for (int frame = 0; frame < 120; ++frame) {
            // 120 frames of 1/60 second make two seconds. Each round delivers events, moves time
            // on and then draws a frame at the new time.
            QCoreApplication::processEvents();
            bed.sim.scheduler->advance(1.0 / 60);
            frames->refresh(bed.sim.clock->now());
        }
        // processEvents leaves deleteLater requests waiting when no event loop is running. Sending
        // them here removes discarded widgets before the window is drawn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Saves the window's picture as it is drawn; returns it with one pixel for each of the window's own.
    QImage picture(const char* name) {
        // On a high-density screen the grabbed image has more pixels than the window has points.
        // Scaling the returned copy lets the tests use widget coordinates as pixel positions,
        // while the saved file keeps full detail.
        const QImage image = window.grab().toImage();
        const QByteArray folder = qgetenv("ORVANE_RENDER_DIR");
        // Without the variable nothing is saved, and the checks run just the same.
        if (!folder.isEmpty()) image.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name) + ".png"));
        return atWidgetScale(image);
    }

    // Comes first because the application object must exist before the window and the view are
    // built.
    bool hasApp = (ensureWidgetApp(), true);
    test::AppStateBed bed;
    std::shared_ptr<HapticDriver> haptics = std::make_shared<HapticDriver>(bed.sim.haptics);
    std::shared_ptr<sim::SimFrameClock> frames = std::make_shared<sim::SimFrameClock>();
    SettingsNavigation nav;
    QWidget window;
    SettingsView* view = nullptr;
    // Filled in by the pane factory, so it stays null when the window shows another workspace.
    AppearancePane* appearance = nullptr;
};

TEST(SettingsPanesRender, TheAppearancePaneShowsItsOpenPreviewRingInBothSchemesAndWidths) {
    for (const bool dark : {false, true}) {
        for (const QSize size : {QSize(1040, 700), QSize(860, 640)}) {
            PaneWindow w(SettingsWorkspace::appearance, dark, size);
            ASSERT_NE(w.appearance, nullptr);
            EXPECT_TRUE(w.appearance->preview().presentation().isVisible().get());
            // The name carries scheme and width, as in "appearance-dark-860", so the four
            // combinations don't overwrite one another's files.
            const std::string name = std::string("appearance-") + (dark ? "dark-" : "light-") +
                                     std::to_string(size.width());
            const QImage image = w.picture(name.c_str());
            // The Ring's hub sits in the middle of the stage, drawn over the backdrop.
            RingStage& stage = w.appearance->stage();
            const QPoint middle = stage.mapTo(&w.window, stage.rect().center());
            // The backdrop is drawn alone at the stage's size and compared at the same central
            // point. Equal colours would mean that nothing had been drawn over it.
            const QImage backdrop = RingStageBackdrop{false}.image(stage.size());
            EXPECT_NE(image.pixelColor(middle), backdrop.pixelColor(stage.rect().center())) << name;
            // The Quick Levels at the foot of the settings, one refused.
            w.appearance->levelsField("dimmer")->field()->setText(QStringLiteral("10, 95"));
            // Sent by hand, since setText alone doesn't count as typing and the entry would never
            // be examined.
            Q_EMIT w.appearance->levelsField("dimmer")->field()->textEdited(QStringLiteral("10, 95"));
            for (auto* scroll : w.appearance->findChildren<QScrollArea*>())
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            // Lets queued layout and scrolling work finish before the second picture.
            QCoreApplication::processEvents();
            // This picture is only for looking at; no check reads it.
            w.picture((name + "-levels").c_str());
        }
    }
}

// The window shows the program's Edge Sliders pane over the stored settings, never a stand-in under its name: the
// rims' menus name their assignments and the live right rim's badge is drawn in its cyan.
TEST(SettingsPanesRender, TheEdgeSlidersPaneInBothSchemes) {
    for (const bool dark : {false, true}) {
        PaneWindow w(SettingsWorkspace::edgeSliders, dark, {1040, 700});
        // The cast gives null for a widget of any other class, so the test fails here if a
        // different pane was put in its place.
        auto* pane = dynamic_cast<EdgeSlidersPane*>(w.view->pane());
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->menu(EdgeSide::left).currentText(), "Brightness");
        EXPECT_EQ(pane->menu(EdgeSide::right).currentText(), "Keyboard Backlight");
        const QImage image = w.picture(dark ? "edge-sliders-dark" : "edge-sliders-light");
        EdgeBadge& badge = pane->badge(EdgeSide::right);
        ASSERT_TRUE(badge.isVisibleTo(&w.window));
        // Puts the badge's rectangle into window coordinates, the same ones the scaled picture
        // uses.
        const QRect area(badge.mapTo(&w.window, QPoint(0, 0)), badge.size());
        int cyan = 0;
        // QRect's bottom and right are the last row and column inside the rectangle, hence the
        // inclusive comparisons.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The comparison adds 1 for each cyan pixel. It measures blue and green against
                // red, not against fixed colours, so one rule serves both schemes. With red at
                // 100, a pixel counts from blue 113 and green 107 upwards.
                cyan += c.blue() - c.red() > 12 && c.green() - c.red() > 6;
            }
        }
        // A quarter of the area is enough, which leaves room for text and corners of other
        // colours. A badge of 60 by 20, for example, would need more than 300 of its 1200 pixels.
        EXPECT_GT(cyan, area.width() * area.height() / 4) << "the live badge is drawn";
    }
}

} // namespace
} // namespace orvane
