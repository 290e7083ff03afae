#include "Core/App/AppStateBed.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Popover/MenuBarPopover.hpp"
#include "UI/Popover/PopoverLabel.hpp"
#include "UI/Popover/MenuBarPopoverView.hpp"
#include "UI/Popover/PopoverToolRowView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QSlider>

#include <map>
#include <string>

namespace orvane {
namespace {

// The popover over the application state on the simulated desktop, with its actions counted.
struct PopoverBed {
    PopoverBed() {
        ensureWidgetApp();
        MenuBarPopoverView::Actions actions;
        for (const char* name : {"openSettings", "practice", "gettingStarted", "checkForUpdates", "about", "quit",
                                 "keyboardSettings"}) {
            calls[name] = 0;
        }
        actions.openSettings = [this] { ++calls["openSettings"]; };
        actions.practice = [this] { ++calls["practice"]; };
        actions.gettingStarted = [this] { ++calls["gettingStarted"]; };
        actions.checkForUpdates = [this] { ++calls["checkForUpdates"]; };
        actions.about = [this] { ++calls["about"]; };
        actions.quit = [this] { ++calls["quit"]; };
        actions.keyboardSettings = [this] { ++calls["keyboardSettings"]; };
        view = std::make_unique<MenuBarPopoverView>(
            *bed.state,
            MenuBarPopoverView::Tools{bed.knobs.keepAwake(), bed.knobs.timer(), bed.knobs.dimmer(), bed.knobs.shade()},
            actions);
        view->show();
    }

    QAbstractButton* button(const QString& text, QWidget* within = nullptr) const {
        for (auto* candidate : (within ? within : view.get())->findChildren<QAbstractButton*>()) {
            if (candidate->text() == text && candidate->isVisibleTo(view.get())) return candidate;
        }
        return nullptr;
    }
    QWidget* section(const char* name) const { return view->findChild<QWidget*>(QString::fromLatin1(name)); }
    bool shows(const char* name) const { return section(name)->isVisibleTo(view.get()); }
    // Rows taken out of the popover are deleted on the next turn of the loop.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    test::AppStateBed bed;
    std::map<std::string, int> calls;
    std::unique_ptr<MenuBarPopoverView> view;
};

// Saves a picture of the popover when ORVANE_RENDER_DIR is set, to be looked at.
void save(QWidget& widget, const char* name) {
    const QByteArray folder = qgetenv("ORVANE_RENDER_DIR");
    if (folder.isEmpty()) return;
    widget.adjustSize();
    widget.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name) + ".png"));
}

TEST(MenuBarPopoverView, EachToolRowButtonDoesWhatItSays) {
    PopoverBed p;
    EXPECT_FALSE(p.shows("tools"));

    p.bed.knobs.keepAwake()->commit(2);
    p.bed.knobs.timer()->start(5);
    ASSERT_TRUE(p.shows("tools"));
    save(*p.view, "popover-tools");

    ASSERT_NE(p.button("Pause"), nullptr);
    p.button("Pause")->click();
    p.settle();
    EXPECT_TRUE(std::holds_alternative<WindUpTimer::Paused>(p.bed.knobs.timer()->state().get()));
    EXPECT_EQ(p.button("Pause"), nullptr);
    ASSERT_NE(p.button("Resume"), nullptr);
    p.button("Resume")->click();
    p.settle();
    EXPECT_TRUE(std::holds_alternative<WindUpTimer::Running>(p.bed.knobs.timer()->state().get()));

    // Both rows have a "Cancel": the keep-awake row comes first.
    PopoverToolRowView* keepAwakeRow = nullptr;
    for (QWidget* child : p.section("tools")->findChildren<QWidget*>()) {
        if (auto* row = dynamic_cast<PopoverToolRowView*>(child); row && !keepAwakeRow) keepAwakeRow = row;
    }
    ASSERT_NE(keepAwakeRow, nullptr);
    ASSERT_EQ(keepAwakeRow->row().kind, PopoverToolRow::Kind::keepAwake);
    p.button("Cancel", keepAwakeRow)->click();
    p.settle();
    EXPECT_EQ(p.bed.knobs.keepAwake()->index().get(), 0);
    EXPECT_TRUE(std::holds_alternative<WindUpTimer::Running>(p.bed.knobs.timer()->state().get()));

    p.button("Cancel")->click();
    p.settle();
    EXPECT_TRUE(std::holds_alternative<WindUpTimer::Idle>(p.bed.knobs.timer()->state().get()));
    EXPECT_FALSE(p.shows("tools"));
}

TEST(MenuBarPopoverView, TheDimmerSliderSetsTheRoundedLevelAndTheSectionGoesWithTheLastTool) {
    PopoverBed p;
    p.bed.knobs.dimmer()->set(30);
    p.bed.knobs.shade()->set(0.4, p.bed.sim.screens->screens().front().displayID);
    p.settle();
    ASSERT_TRUE(p.shows("tools") && p.shows("toolsDivider"));
    save(*p.view, "popover-dimmer");

    QSlider* slider = p.view->findChild<QSlider*>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 30 * PopoverToolRowView::kSliderSteps);
    slider->setValue(425); // 42.5 percent
    EXPECT_EQ(p.bed.knobs.dimmer()->level(), 43);
    slider->setValue(424);
    EXPECT_EQ(p.bed.knobs.dimmer()->level(), 42);
    // A level set elsewhere moves the slider.
    p.bed.knobs.dimmer()->set(12);
    EXPECT_EQ(slider->value(), 120);

    slider->setValue(0);
    p.settle();
    EXPECT_EQ(p.bed.knobs.dimmer()->level(), 0);
    EXPECT_EQ(p.view->findChild<QSlider*>(), nullptr);
    EXPECT_TRUE(p.shows("tools"));

    p.button("Off")->click();
    p.settle();
    EXPECT_TRUE(p.bed.knobs.shade()->alphas().empty());
    EXPECT_FALSE(p.shows("tools"));
    EXPECT_FALSE(p.shows("toolsDivider"));
}

// The status line says what opens the Ring on this machine, and follows a touchpad coming or going as well as the
// settings.
TEST(MenuBarPopoverView, TheStatusLineSaysWhatOpensTheRingHere) {
    PopoverBed p;
    const auto status = [&] {
        for (auto* label : p.view->findChildren<QLabel*>()) {
            if (label->text().startsWith(QStringLiteral("Ready"))) return label->text().toStdString();
        }
        return std::string();
    };
    EXPECT_EQ(status(), "Ready · Hold Right Ctrl + Spin");
    p.bed.sim.eventTaps->setInputMonitoringGranted(false);
    p.bed.state->refreshPermissions(false);
    EXPECT_EQ(status(), "Ready · Hold Right Ctrl") << "no touchpad to spin on";
    OrvaneSettings settings = p.bed.state->settings();
    settings.triggerModifier = TriggerModifier::rightCommand; // the longest key name
    settings.modifierScrollEnabled = false;
    p.bed.state->setSettings(settings);
    EXPECT_EQ(status(), "Ready · Right Super + Wheel off");
    save(*p.view, "popover-wheel-off");
}

TEST(MenuBarPopoverView, BannersFollowTheStateAndTheRowsAndMenuCallTheirActions) {
    PopoverBed p;
    EXPECT_FALSE(p.shows("accessibilityBanner") || p.shows("globeKeyBanner") || p.shows("recoveryLine"));

    p.bed.sim.eventTaps->setAccessibilityTrusted(false);
    p.bed.state->refreshPermissions(false);
    p.bed.state->store().setRecovery({"rings.json was damaged; the last good copy was restored."});
    p.bed.sim.appPreferences->set("com.apple.HIToolbox", "AppleFnUsageType", 2);
    p.view->hide();
    p.view->show(); // the globe key's use is read as the popover opens
    EXPECT_TRUE(p.shows("accessibilityBanner"));
    EXPECT_TRUE(p.shows("globeKeyBanner"));
    EXPECT_TRUE(p.shows("recoveryLine"));
    p.bed.state->setMasterEnabled(false);
    EXPECT_TRUE(p.view->model().mascotAsleep);
    save(*p.view, "popover-banners");

    p.button("Keyboard Settings…")->click();
    EXPECT_EQ(p.calls["keyboardSettings"], 1);
    p.button("Dismiss")->click();
    EXPECT_FALSE(p.shows("globeKeyBanner"));
    EXPECT_TRUE(p.bed.state->settings().globeKeyNoticeDismissed);

    p.bed.sim.eventTaps->setAccessibilityTrusted(true);
    p.button("Grant")->click();
    EXPECT_FALSE(p.shows("accessibilityBanner"));

    for (const auto& [text, action] : std::map<QString, std::string>{{"Open Settings\u2026", "openSettings"},
                                                                     {"Practice", "practice"},
                                                                     {"Getting Started", "gettingStarted"},
                                                                     {"Quit", "quit"}}) {
        p.button(text)->click();
        EXPECT_EQ(p.calls[action], 1) << text.toStdString();
    }
    const QList<QAction*> items = p.view->moreMenu().actions();
    // No update check without an updater (the simulated build has none, as no Linux package does), no lab item
    // without its action.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "About Orvane");
    EXPECT_TRUE(items[1]->isSeparator());
    items[2]->trigger();
    EXPECT_EQ(p.calls["quit"], 2);
    items[0]->trigger();
    EXPECT_EQ(p.calls["about"], 1);
}

TEST(MenuBarPopoverView, TheRecoveryLineTellsOfASaveThatKeepsFailingUntilItIsSaved) {
    PopoverBed p;
    RingStore& store = p.bed.state->store();
    const auto text = [&] { return p.view->findChild<QLabel*>(QStringLiteral("recoveryText"))->text(); };
    const auto change = [&] {
        auto settings = store.settings();
        settings.focusSounds = !settings.focusSounds;
        store.update(settings);
        store.flush();
        p.bed.sim.scheduler->runDue(); // the writer's word reaches the main thread
    };
    p.bed.sim.fileSystem->failWrites(store.directory() / "settings.json", "Is a folder");
    change();
    EXPECT_TRUE(p.shows("recoveryLine"));
    EXPECT_EQ(text(), QStringLiteral("Couldn't save settings.json (Is a folder). Your changes are kept until Orvane "
                                     "quits."));
    store.dismissRecovery(); // still true, so still shown
    EXPECT_TRUE(p.shows("recoveryLine"));
    save(*p.view, "popover-save-problem");

    p.bed.sim.fileSystem->clearFaults();
    change();
    EXPECT_FALSE(p.shows("recoveryLine"));
    store.setRecovery({"rings.json was missing. Orvane restored the last good copy."});
    EXPECT_EQ(text(), QStringLiteral("A settings file was restored. See Settings."));
}

TEST(MenuBarPopoverView, ItsTextsTakeTheInkOfTheDarkScheme) {
    PopoverBed p;
    p.bed.knobs.keepAwake()->commit(6);
    p.bed.knobs.timer()->start(90);
    p.bed.knobs.timer()->pause();
    p.bed.knobs.dimmer()->set(35);
    p.bed.state->store().setRecovery({"settings.json was damaged."});
    const auto inkLightness = [&] {
        for (QWidget* child : p.view->findChildren<QWidget*>()) {
            if (auto* label = dynamic_cast<PopoverLabel*>(child); label && label->role() == PopoverInk::Role::secondary) {
                return label->palette().color(QPalette::WindowText).lightnessF();
            }
        }
        return -1.0f;
    };
    EXPECT_LT(inkLightness(), 0.5);

    WindowAppearance::apply(AppearanceScheme::dark);
    QCoreApplication::processEvents();
    EXPECT_GT(inkLightness(), 0.5);
    MenuBarPopover popover(p.view.release());
    popover.open(QRect(400, 0, 24, 24));
    save(popover, "popover-dark");
    WindowAppearance::apply(AppearanceScheme::automatic);
    QCoreApplication::processEvents();
}

} // namespace
} // namespace orvane
