#include "Core/App/AppStateBed.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Settings/Kit/KitSwitch.hpp"
#include "UI/Settings/Triggers/TriggersPane.hpp"
#include "UI/Settings/Window/SettingsSidebar.hpp"
#include "UI/Settings/Window/SettingsView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QWindow>

#include <map>

namespace orvane {
namespace {

// The settings window over the application state on the simulated desktop, ticking through its own driver.
struct WindowBed {
    explicit WindowBed(bool dark = false, bool reduceMotion = false, SettingsView::PaneFactory panes = {}) {
        QApplication::setPalette(WindowAppearance::palette(dark));
        bed.sim.eventTaps->setAccessibilityTrusted(true);
        bed.state->refreshPermissions(false);
        SettingsView::Options options;
        options.panes = std::move(panes);
        options.detent = {haptics, bed.sim.clock};
        options.reduceMotion = [reduceMotion] { return reduceMotion; };
        window.setAttribute(Qt::WA_DontShowOnScreen);
        view = new SettingsView(*bed.state, nav, *bed.sim.uuids, std::move(options), &window);
        window.resize(1040, 700);
        view->resize(window.size());
        window.show();
        settle();
    }

    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bed.sim.clock->advance(1); // each step a tick of its own
    }

    QAbstractButton* item(const QString& title) const {
        for (QAbstractButton* row : view->sidebar().items()) {
            if (row->accessibleName() == title) return row;
        }
        return nullptr;
    }
    QAbstractButton* button(const QString& text) const {
        for (auto* b : view->findChildren<QAbstractButton*>()) {
            if (b->text() == text && b->isVisibleTo(view)) return b;
        }
        return nullptr;
    }
    QString paneShown() const { return view->pane()->accessibleName(); }

    void save(const char* name) { saveRender(window, name); }

    // The application object comes before any widget.
    bool hasApp = (ensureWidgetApp(), true);
    test::AppStateBed bed;
    std::shared_ptr<HapticDriver> haptics = std::make_shared<HapticDriver>(bed.sim.haptics);
    SettingsNavigation nav;
    QWidget window;
    SettingsView* view = nullptr;
};

TEST(SettingsView, SidebarItemsMoveTheSelectionWithOneTickEachAndTheWorkspaceAndTitleFollow) {
    WindowBed w;
    EXPECT_EQ(w.window.windowTitle().toStdString(), "Orvane \u2014 " + w.bed.state->store().rings().everyday.name);
    EXPECT_EQ(w.paneShown(), "Rings");
    ASSERT_NE(w.item("Appearance"), nullptr);
    EXPECT_TRUE(w.item(QString::fromStdString(w.bed.state->store().rings().everyday.name))->isChecked());

    w.item("Appearance")->click();
    w.settle();
    EXPECT_EQ(w.nav.workspace().get(), SettingsWorkspace::appearance);
    EXPECT_EQ(w.paneShown(), "Appearance");
    EXPECT_EQ(w.window.windowTitle(), QString::fromUtf8("Orvane \u2014 Appearance"));
    EXPECT_TRUE(w.item("Appearance")->isChecked());
    EXPECT_EQ(w.haptics->totalTicksFired(), 1);

    // The selected item again: no change, no tick; its checked state never flips by itself.
    w.item("Appearance")->click();
    w.settle();
    EXPECT_TRUE(w.item("Appearance")->isChecked());
    EXPECT_EQ(w.haptics->totalTicksFired(), 1);

    w.item("Code & Docs")->click();
    w.settle();
    EXPECT_TRUE(w.nav.destination() == SettingsDestination::ring(EditorRingID::preset(AppRingFamily::code)));
    EXPECT_EQ(w.window.windowTitle(), QString::fromUtf8("Orvane \u2014 Code & Docs"));
    EXPECT_FALSE(w.item("Appearance")->isChecked());
    EXPECT_EQ(w.haptics->totalTicksFired(), 2);
    w.save("settings-light");

    // A writer outside the sidebar (a later start's "--settings general") moves it too, without a tick.
    w.nav.setWorkspace(SettingsWorkspace::general);
    w.settle();
    EXPECT_TRUE(w.item("General")->isChecked());
    EXPECT_EQ(w.paneShown(), "General");
    EXPECT_EQ(w.haptics->totalTicksFired(), 2);
}

// A name is shown as written: no "&" becomes an Alt accelerator of its sidebar row, no "[*]" vanishes from the
// title bar as the window's unsaved-changes mark.
TEST(SettingsView, RingNamesAreNeverReadAsAcceleratorsOrTitleMarks) {
    for (const bool dark : {false, true}) {
        WindowBed w(dark);
        RingsFile rings = w.bed.state->store().rings();
        rings.addCustomRing("R&D", *w.bed.sim.uuids);
        rings.addCustomRing("Drafts [*] Notes", *w.bed.sim.uuids);
        w.bed.state->store().update(rings);
        w.settle();
        for (const char* name : {"R&D", "Code & Docs", "Drafts [*] Notes"}) {
            SCOPED_TRACE(name);
            QAbstractButton* row = w.item(QString::fromUtf8(name));
            ASSERT_NE(row, nullptr);
            EXPECT_TRUE(QKeySequence::mnemonic(row->text()).isEmpty());
        }

        w.item("Drafts [*] Notes")->click();
        w.settle();
        ASSERT_NE(w.window.windowHandle(), nullptr);
        EXPECT_EQ(w.window.windowHandle()->title(), QString::fromUtf8("Orvane \u2014 Drafts [*] Notes"));
        w.window.setWindowModified(true);
        EXPECT_EQ(w.window.windowHandle()->title(), QString::fromUtf8("Orvane \u2014 Drafts [*] Notes"));
        w.save(dark ? "settings-ring-names-dark" : "settings-ring-names-light");
    }
}

TEST(SettingsView, BannersShowTheNotesThenAccessibilityAndTheirButtonsAct) {
    WindowBed w(true);
    EXPECT_TRUE(w.view->banners().empty());

    w.bed.state->store().setRecovery({"rings.json was damaged.", "settings.json could not be saved."});
    w.bed.sim.eventTaps->setAccessibilityTrusted(false);
    w.bed.state->refreshPermissions(false);
    w.settle();
    const auto banners = w.view->banners();
    ASSERT_EQ(banners.size(), 3U);
    EXPECT_EQ(banners[0]->accessibleName(), "rings.json was damaged.");
    EXPECT_EQ(banners[1]->accessibleName(), "settings.json could not be saved.");
    EXPECT_EQ(banners[2]->accessibleName(),
              "Orvane needs Accessibility to listen for your trigger and send controls.");
    EXPECT_LT(banners[0]->y(), banners[1]->y());
    EXPECT_LT(banners[1]->y(), banners[2]->y());
    w.save("settings-dark-banners");

    // One "Dismiss" clears every note and leaves the Accessibility banner.
    w.button("Dismiss")->click();
    w.settle();
    EXPECT_TRUE(w.bed.state->store().recovery().empty());
    ASSERT_EQ(w.view->banners().size(), 1U);

    w.button("Permissions\u2026")->click();
    w.settle();
    EXPECT_EQ(w.nav.workspace().get(), SettingsWorkspace::permissions);
    EXPECT_EQ(w.paneShown(), "Permissions");

    // Granted, the banner goes by itself and the workspace starts at the top again.
    w.bed.sim.eventTaps->setAccessibilityTrusted(true);
    w.bed.state->refreshPermissions(false);
    w.settle();
    EXPECT_TRUE(w.view->banners().empty());
    EXPECT_EQ(w.view->pane()->mapTo(w.view, QPoint(0, 0)).y(), 0);
}

TEST(SettingsView, AddRingOpensTheNewRingAndTheMasterSwitchFollowsEveryWriter) {
    WindowBed w;
    SettingsSidebar& sidebar = w.view->sidebar();
    ASSERT_NE(sidebar.addRingButton(), nullptr);
    sidebar.addRingButton()->click();
    w.settle();
    ASSERT_EQ(w.bed.state->store().rings().custom.size(), 1U);
    const RingDefinition added = w.bed.state->store().rings().custom.front();
    EXPECT_EQ(added.name, "Custom Ring");
    EXPECT_TRUE(w.nav.destination() == SettingsDestination::ring(EditorRingID::stored(added.id)));
    ASSERT_NE(w.item("Custom Ring"), nullptr);
    EXPECT_TRUE(w.item("Custom Ring")->isChecked());
    EXPECT_EQ(w.window.windowTitle(), QString::fromUtf8("Orvane \u2014 Custom Ring"));
    EXPECT_EQ(w.haptics->totalTicksFired(), 1);

    // Full: the row is disabled.
    RingsFile rings = w.bed.state->store().rings();
    while (rings.custom.size() < RingStore::maxCustomRings) rings.addCustomRing("Ring", *w.bed.sim.uuids);
    w.bed.state->store().update(rings);
    w.settle();
    EXPECT_FALSE(sidebar.addRingButton()->isEnabled());

    KitSwitch* master = sidebar.masterSwitch();
    EXPECT_TRUE(master->isChecked());
    EXPECT_EQ(master->accessibleName(), "Orvane is on");
    master->click();
    w.settle();
    EXPECT_FALSE(w.bed.state->isMasterEnabled());
    EXPECT_EQ(sidebar.findChild<QLabel*>("masterStatus")->text(), "Orvane is paused");
    EXPECT_EQ(w.haptics->totalTicksFired(), 2);
    // Switched back on elsewhere (the popover): the switch follows and ticks once.
    w.bed.state->setMasterEnabled(true);
    w.settle();
    EXPECT_TRUE(master->isChecked());
    EXPECT_EQ(w.haptics->totalTicksFired(), 3);
}

// The sidebar's section headings take the ink of the scheme in effect, however often it switches.
TEST(SettingsView, SidebarHeadingsFollowEachSwitchOfTheWindowScheme) {
    WindowBed w;
    std::vector<QLabel*> headings;
    for (auto* label : w.view->sidebar().findChildren<QLabel*>()) {
        if (label->objectName() != QLatin1String("masterStatus")) headings.push_back(label);
    }
    ASSERT_GE(headings.size(), 2U);
    for (const bool dark : {true, false, true}) {
        QApplication::setPalette(WindowAppearance::palette(dark));
        w.settle();
        const QColor text = WindowAppearance::palette(dark).color(QPalette::WindowText);
        for (QLabel* heading : headings) {
            const QColor ink = heading->palette().color(QPalette::WindowText);
            EXPECT_EQ(ink.rgb(), text.rgb()) << heading->text().toStdString() << (dark ? " dark" : " light");
            EXPECT_NEAR(ink.alphaF(), 0.41, 0.01);
        }
        w.save(dark ? "settings-sidebar-dark" : "settings-sidebar-light");
    }
}

// The pane going away lies over the new one and fades on the window's clock; with Reduce Motion the new pane is
// simply there.
TEST(SettingsView, SwitchingPanesCrossfadesUnlessMotionIsReduced) {
    for (const bool reduceMotion : {false, true}) {
        WindowBed w(false, reduceMotion);
        w.item("Appearance")->click();
        EXPECT_EQ(w.paneShown(), "Appearance");
        auto* fading = w.view->findChild<QWidget*>("crossfadeCover");
        if (reduceMotion) {
            EXPECT_EQ(fading, nullptr);
            continue;
        }
        ASSERT_NE(fading, nullptr);
        EXPECT_TRUE(fading->isVisible());
        EXPECT_EQ(fading->parentWidget(), w.view->pane()->parentWidget());
        EXPECT_FALSE(fading->size().isEmpty());
        // A second switch during the fade replaces the picture rather than stacking another.
        w.item("General")->click();
        EXPECT_EQ(w.view->findChildren<QWidget*>("crossfadeCover").size(), 1);
    }
}

// The picture that fades out is the old pane as the window showed it. A pane switched away from before it was ever
// drawn is drawn for its picture: the window still shows the pane before it there.
TEST(SettingsView, TheFadingPictureIsTheOldPaneAsShown) {
    WindowBed w;
    w.window.hide();
    w.window.setAttribute(Qt::WA_DontShowOnScreen, false);
    w.window.show();
    w.item("Appearance")->click();
    w.settle();
    w.window.repaint();
    const auto fadingPicture = [&w] {
        auto* fading = w.view->findChild<QWidget*>("crossfadeCover");
        return fading ? fading->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) : QImage();
    };
    const auto asShown = [&w](QWidget* pane) {
        return w.window.grab(QRect(pane->mapTo(&w.window, QPoint(0, 0)), pane->size()))
            .toImage()
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    QWidget* appearance = w.view->pane();
    const QImage appearanceShown = asShown(appearance);
    w.item("General")->click();
    EXPECT_EQ(fadingPicture(), appearanceShown);

    // General is shown but not yet drawn when Permissions replaces it.
    QWidget* general = w.view->pane();
    w.item("Permissions")->click();
    const QImage generalDrawn = general->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(fadingPicture(), generalDrawn);
    EXPECT_NE(generalDrawn, appearanceShown);
}

// A click on the mascot turns it on the window's clock, and leaves it upright under Reduce Motion.
TEST(SettingsView, TheMascotWigglesWhenClickedUnlessMotionIsReduced) {
    for (const bool reduceMotion : {false, true}) {
        WindowBed w(false, reduceMotion);
        QAbstractButton* mascot = nullptr;
        for (auto* b : w.view->sidebar().findChildren<QAbstractButton*>()) {
            if (b->accessibleName() == "Orvane") mascot = b;
        }
        ASSERT_NE(mascot, nullptr);
        const QImage upright = mascot->grab().toImage();
        const int ticks = w.haptics->totalTicksFired();
        mascot->click();
        EXPECT_EQ(w.haptics->totalTicksFired(), ticks + 1);
        w.bed.sim.clock->advance(0.09);
        EXPECT_EQ(mascot->grab().toImage() == upright, reduceMotion) << reduceMotion;
        w.bed.sim.clock->advance(1);
        EXPECT_EQ(mascot->grab().toImage(), upright);
    }
}

// A pane finds its rows' heights over a few layout passes once it is shown: the page's scroll area sizes the page to
// what the page asked for in the pass before, and a row's status wraps once its width is known. The pane the user
// turns to is laid out to the end before the window can draw it or take a click in it: a busy program that did
// either between two passes showed the trigger key's menu half under the next row, which took a click on the menu.
TEST(SettingsView, APaneTurnedToIsLaidOutToTheEndBeforeItCanBeDrawnOrClicked) {
    TriggersPane* triggers = nullptr;
    WindowBed w(false, false, [&](SettingsWorkspace workspace) -> QWidget* {
        if (workspace != SettingsWorkspace::triggers) return nullptr;
        triggers = new TriggersPane(*w.bed.state, {w.haptics, w.bed.sim.clock}, nullptr, true);
        return triggers;
    });
    w.item("Triggers & Feel")->click();
    ASSERT_NE(triggers, nullptr);
    QWidget* menu = triggers->control(TriggersPaneModel::Control::triggerKey);
    const auto where = [&] { return QRect(menu->mapTo(&w.window, QPoint(0, 0)), menu->size()); };
    const QRect first = where();
    EXPECT_EQ(w.window.childAt(first.center()), menu) << "a click in the middle of the menu reaches it";
    w.settle();
    const QRect last = where();
    EXPECT_EQ(last, first) << "first at " << first.x() << "," << first.y() << " " << first.width() << "x"
                           << first.height() << ", then at " << last.x() << "," << last.y() << " " << last.width()
                           << "x" << last.height();
}

// A settings pane is built the first time it is shown and shown again as it was; the Rings workspace is built each
// time the user comes to it.
TEST(SettingsView, KeepsEachSettingsPaneItBuiltAndBuildsTheRingsWorkspaceAnew) {
    std::map<SettingsWorkspace, int> built;
    WindowBed w(false, false, [&](SettingsWorkspace workspace) -> QWidget* {
        ++built[workspace];
        return new QLabel(QStringLiteral("pane"));
    });
    w.nav.setWorkspace(SettingsWorkspace::triggers);
    w.settle();
    QWidget* triggers = w.view->pane();
    w.nav.setWorkspace(SettingsWorkspace::general);
    w.settle();
    w.nav.setWorkspace(SettingsWorkspace::triggers);
    w.settle();
    EXPECT_EQ(w.view->pane(), triggers);
    EXPECT_TRUE(triggers->isVisible());
    EXPECT_EQ(w.paneShown(), "Triggers & Feel");
    w.nav.setWorkspace(SettingsWorkspace::rings);
    w.settle();
    w.nav.setWorkspace(SettingsWorkspace::general);
    w.settle();
    w.nav.setWorkspace(SettingsWorkspace::rings);
    w.settle();
    EXPECT_EQ(built, (std::map<SettingsWorkspace, int>{
                         {SettingsWorkspace::rings, 3}, {SettingsWorkspace::triggers, 1}, {SettingsWorkspace::general, 1}}));
}

} // namespace
} // namespace orvane
