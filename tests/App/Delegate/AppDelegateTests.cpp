/*
 * Runs the real AppDelegate over a simulated desktop and checks what a user, a second start or a
 * quit would find. Tests push input in through the delegate (files, launch arguments, clicks on
 * its own widgets) or through the simulated platform (clock, colour scheme, alerts), then read the
 * result from the delegate's state, its windows or the simulated file system. One fixture leaves
 * the desktop parts out and another has them; tests that need other options or more than one run
 * build their own delegate. The simulated platform has to outlive the delegate built on it, and
 * the widget application has to exist before any widget. Appearance and application version belong
 * to the whole process, so tests that change them put them back.
 */
#include "App/Delegate/AppDelegate.hpp"

#include "Core/Shell/AppWindowRules.hpp"
#include "Core/Store/RingPack.hpp"
#include "Platform/Sim/SimPlatform.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Onboarding/WelcomeView.hpp"
#include "UI/Settings/Editor/Canvas/SlotInspector.hpp"
#include "UI/Settings/Editor/RingEditorView.hpp"
#include "UI/Settings/Kit/DraftField.hpp"
#include "UI/Settings/Kit/KitEnvironment.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Window/SettingsSidebar.hpp"
#include "UI/Settings/Window/SettingsView.hpp"
#include "UI/Spike/FeelSpikeWindowView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

// The program's object graph over the simulated desktop, without a tray, windows or global triggers.
struct AppDelegateTest : ::testing::Test {
    // Static because the member initializer of `delegate` below calls it while the fixture is
    // still being built.
    static AppDelegate::Options headless() {
        AppDelegate::Options options;
        options.showsDesktop = false;
        options.armsTriggers = false;
        options.throwAwayStoreIn = "/tmp";
        return options;
    }

    // The pack is the everyday Ring under another name, written to the simulated disk only. The
    // name goes in untouched, so a test can pass one with stray spaces or one that is too long;
    // the parent folder is made first.
    void writePack(const std::filesystem::path& path, const std::string& name) {
        RingDefinition ring = RingDefinition::everyday();
        ring.name = name;
        sim.fileSystem->createDirectories(path.parent_path());
        RingPack::make(ring, {}).write(*sim.fileSystem, path);
    }

    // Keep this above `delegate`: members are built in this order and destroyed in reverse, so the
    // desktop is there before the delegate takes its platform and is still there when the delegate
    // goes.
    sim::SimPlatform sim;
    AppDelegate delegate{sim.platform, headless()};
};

// The test turns on what a quit must undo: a dimmer level and the clip tool. It also changes one
// setting that a quit must keep, and after one shutDown looks at all three.
TEST_F(AppDelegateTest, ShutDownStopsTheToolsRestoresTheTargetsAndWritesTheStoreOnce) {
    delegate.finishLaunching();
    EXPECT_EQ(delegate.tray(), nullptr);
    EXPECT_FALSE(delegate.state().hasRingTriggers());

    delegate.state().setSoundVolume(0.3);
    delegate.knobs().dimmer()->set(40);
    delegate.actions().clips().enable(true);
    delegate.shutDown();

    EXPECT_TRUE(delegate.hasShutDown());
    EXPECT_EQ(delegate.knobs().dimmer()->level(), 0);
    EXPECT_FALSE(delegate.actions().clips().isEnabled());
    // Read from the simulated disk right after the quit. The test does not advance the scheduler,
    // so a write still waiting on a simulated delay would not be found here.
    const auto stored = sim.fileSystem->contents(delegate.state().store().directory() / "settings.json");
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->find("0.3"), std::string::npos) << *stored;

    // A second quit (the signal after the menu's) changes nothing.
    delegate.knobs().dimmer()->set(20);
    // The 20 set after the first quit is the marker: winding down again would bring it to 0, as
    // the first quit did with 40.
    delegate.shutDown();
    EXPECT_EQ(delegate.knobs().dimmer()->level(), 20);
}

// A timer started with 1 runs for 60 steps of the simulated scheduler: silent at 59, sounding at
// 60. The beep count of 0 shows that the chime went through the sound output and not through the
// desktop's beep.
TEST_F(AppDelegateTest, TheTimerEndsWithItsChimeOnTheSoundOutput) {
    delegate.finishLaunching();
    delegate.knobs().timer()->start(1);
    sim.scheduler->advance(59);
    EXPECT_FALSE(sim.audioOutput->isStreamRunning());
    sim.scheduler->advance(1);
    EXPECT_TRUE(sim.audioOutput->isStreamRunning());
    EXPECT_EQ(sim.beep->count(), 0);
}

TEST_F(AppDelegateTest, ImportsOnlyAFirstRingPackSwitchedOffOnceConfirmed) {
    const std::size_t before = delegate.state().store().customRings().size();
    writePack("/home/u/Focus.ORVANERING", "  Focus\n");
    writePack("/home/u/Second.orvanering", "Second");

    // The first file decides: it is no Ring pack, so nothing is asked, although a pack follows it
    // in the list.
    delegate.openFiles({"/home/u/notes.txt", "/home/u/Focus.ORVANERING"});
    EXPECT_FALSE(sim.alerts->isAsking());

    // With two packs only the first is asked about. Its stored name has spaces and a line break
    // around it, yet the question reads plain "Focus". The ending in capitals counts as a pack's.
    delegate.openFiles({"/home/u/Focus.ORVANERING", "/home/u/Second.orvanering"});
    ASSERT_TRUE(sim.alerts->isAsking());
    EXPECT_EQ(sim.alerts->question().message, "Import Focus?");
    EXPECT_EQ(sim.alerts->question().cancelTitle, "Cancel");
    EXPECT_EQ(sim.alerts->question().confirmTitle, "Import Ring");
    // Refusing leaves the number of Rings as it was, so the import must wait for the answer and
    // not run ahead of it.
    sim.alerts->answer(false);
    EXPECT_EQ(delegate.state().store().customRings().size(), before);

    delegate.openFiles({"/home/u/Focus.ORVANERING"});
    sim.alerts->answer(true);
    // Asserted, not merely expected, because the next line takes the last Ring and must find the
    // imported one there.
    ASSERT_EQ(delegate.state().store().customRings().size(), before + 1);
    const RingDefinition& added = delegate.state().store().customRings().back().definition;
    EXPECT_FALSE(added.enabled);
    // The settings window opens on the new Ring.
    EXPECT_TRUE(delegate.navigation().destination() == SettingsDestination::ring(EditorRingID::stored(added.id)));
    // No question is left over, so the second pack named in the refused call was dropped and not
    // queued behind the first.
    EXPECT_FALSE(sim.alerts->isAsking());
}

// follow works here without finishLaunching, since only the navigation is looked at. After the
// first start has chosen triggers, two more starts follow, one with a capitalised pane name and
// one with no name; the single check at the end covers both.
TEST_F(AppDelegateTest, ALaterStartsSettingsPaneSelectsItAndAnUnknownOneLeavesTheSelection) {
    delegate.follow(LaunchArguments::parse({"--settings", "triggers"}, "/"));
    EXPECT_EQ(delegate.navigation().workspace().get(), SettingsWorkspace::triggers);
    delegate.follow(LaunchArguments::parse({"--settings", "Triggers"}, "/"));
    delegate.follow(LaunchArguments::parse({"--settings"}, "/"));
    EXPECT_EQ(delegate.navigation().workspace().get(), SettingsWorkspace::triggers);
}

// Three different failures: a name of 60 characters in a well-formed pack, a file that does not
// parse, and a file that does not exist. Each has to be turned down before the question, since a
// question would offer an import that cannot succeed.
TEST_F(AppDelegateTest, APackThatFailsItsChecksAsksNothingAndChangesNothing) {
    writePack("/home/u/Long.orvanering", std::string(60, 'x'));
    sim.fileSystem->writeAtomically("/home/u/Broken.orvanering", "{ not a pack");
    const std::size_t before = delegate.state().store().customRings().size();
    for (const char* file : {"/home/u/Long.orvanering", "/home/u/Broken.orvanering", "/home/u/Missing.orvanering"}) {
        delegate.openFiles({file});
        EXPECT_FALSE(sim.alerts->isAsking()) << file;
    }
    EXPECT_EQ(delegate.state().store().customRings().size(), before);
}

// The tray's popover is made when the tray is first clicked: a program that rests with its menu never opened holds
// none of its widgets.
TEST(AppDelegatePopover, IsMadeWhenTheTrayFirstOpensIt) {
    // Qt needs its application object before the first widget, and this delegate, unlike the
    // headless one, makes a tray and a popover.
    ensureWidgetApp();
    sim::SimPlatform sim;
    AppDelegate::Options options;
    options.armsTriggers = false;
    options.launch.window = LaunchArguments::Window::none;
    AppDelegate delegate(sim.platform, options);
    delegate.finishLaunching();
    // Counted among the application's top-level widgets, not asked of the delegate: in the next
    // test popover() gives a popover before any toggle, so its answer would not show whether one
    // existed already. The count spans the process, so a popover left alive by another test would
    // spoil the 0 below.
    const auto popovers = [] {
        const auto windows = QApplication::topLevelWidgets();
        return std::count_if(windows.begin(), windows.end(),
                             [](QWidget* window) { return dynamic_cast<MenuBarPopover*>(window) != nullptr; });
    };
    EXPECT_EQ(popovers(), 0);
    ASSERT_NE(delegate.tray(), nullptr);
    // Called directly in place of a click on the tray. The first call shows the popover and the
    // second hides it; the count stays at 1 because hiding keeps the widget for the next click.
    delegate.tray()->onActivated();
    EXPECT_EQ(popovers(), 1);
    ASSERT_NE(delegate.popover(), nullptr);
    EXPECT_TRUE(delegate.popover()->isVisible());
    delegate.tray()->onActivated();
    EXPECT_FALSE(delegate.popover()->isVisible());
    EXPECT_EQ(popovers(), 1) << "made once";
}

// The program's tray popover over a data folder whose Rings file was damaged.
TEST(AppDelegatePopover, ShowsTheRecoveryLineAfterADamagedRingsFileAndQuitsInOrderOnce) {
    ensureWidgetApp();
    sim::SimPlatform sim;
    sim.fileSystem->createDirectories(sim.platform.dataFolder);
    // The damage must be on disk before the delegate exists, so that its start meets it. The text
    // breaks off inside an array and cannot be parsed as JSON.
    sim.fileSystem->writeAtomically(sim.platform.dataFolder / "rings.json", "{ \"rings\": [ damaged");
    AppDelegate::Options options;
    options.armsTriggers = false;
    options.launch.window = LaunchArguments::Window::none;
    AppDelegate delegate(sim.platform, options);
    delegate.finishLaunching();
    ASSERT_NE(delegate.popover(), nullptr);
    EXPECT_FALSE(delegate.popover()->isVisible());

    delegate.togglePopover();
    ASSERT_TRUE(delegate.popover()->isVisible());
    // Casting to a reference throws if the content is another view, which fails the test at once.
    // The reference is used through several toggles, which hide and show the same popover.
    auto& view = dynamic_cast<MenuBarPopoverView&>(delegate.popover()->content());
    EXPECT_TRUE(view.model().showsRecoveryLine);
    // isVisibleTo asks whether the line itself is hidden within its view, whatever the state of
    // the window around it.
    EXPECT_TRUE(view.findChild<QWidget*>("recoveryLine")->isVisibleTo(&view));
    delegate.togglePopover();
    EXPECT_FALSE(delegate.popover()->isVisible());

    delegate.togglePopover();
    // Gives the quit something to undo: the level must go from 40 to 0 by the click alone.
    delegate.knobs().dimmer()->set(40);
    QAbstractButton* quit = nullptr;
    // Found by the text a user reads. click() runs the handlers before it returns, so the checks
    // after it need no event loop.
    for (auto* button : view.findChildren<QAbstractButton*>()) {
        if (button->text() == "Quit") quit = button;
    }
    ASSERT_NE(quit, nullptr);
    quit->click();
    EXPECT_FALSE(delegate.popover()->isVisible());
    EXPECT_TRUE(delegate.hasShutDown());
    EXPECT_EQ(delegate.knobs().dimmer()->level(), 0);
    // The loop's own quit signal follows; the tools are not wound down twice.
    delegate.knobs().dimmer()->set(20);
    delegate.shutDown();
    EXPECT_EQ(delegate.knobs().dimmer()->level(), 20);
    // After the quit a toggle must not bring the popover back.
    delegate.togglePopover();
    EXPECT_FALSE(delegate.popover()->isVisible());
}

// The program with its tray, popover and windows over the simulated desktop, as a user meets it.
struct AppDelegateDesktop : ::testing::Test {
    // The delegate is held by pointer so that it can be made here, after the widget application.
    // No window is asked for at launch, yet a first start still opens the welcome window; the
    // welcome tests below count on that.
    AppDelegateDesktop() {
        ensureWidgetApp();
        AppDelegate::Options options;
        options.armsTriggers = false;
        options.launch.window = LaunchArguments::Window::none;
        options.throwAwayStoreIn = "/tmp";
        options.buildID = "0123abcd";
        delegate = std::make_unique<AppDelegate>(sim.platform, options);
        delegate->finishLaunching();
    }
    // The delegate goes first, so none of its windows is left to react when the appearance is put
    // back. Without that second step a test that applied light or dark would pass its scheme on to
    // the next one.
    ~AppDelegateDesktop() override {
        delegate.reset();
        WindowAppearance::apply(AppearanceScheme::automatic);
    }
    MenuBarPopoverView& view() { return dynamic_cast<MenuBarPopoverView&>(delegate->popover()->content()); }
    // Matches the whole text and gives null when the popover has no such button, so callers assert
    // before clicking.
    QAbstractButton* button(const QString& text) {
        for (auto* button : view().findChildren<QAbstractButton*>()) {
            if (button->text() == text) return button;
        }
        return nullptr;
    }

    sim::SimPlatform sim;
    std::unique_ptr<AppDelegate> delegate;
};

// The popover is opened before the change, so this covers a window already on screen, not one
// built in the new scheme.
TEST_F(AppDelegateDesktop, ThePopoverAndTheTrayFollowTheDesktopTurningDarkAndBack) {
    delegate->togglePopover();
    const auto dark = [&] {
        QCoreApplication::processEvents();
        return OrvaneAccent::isDark(view().palette());
    };
    EXPECT_FALSE(dark());
    // Icons are compared by their pixels, since QIcon has no comparison of its own.
    const QImage lightIcon = delegate->tray()->item().icon().pixmap(32, 32).toImage();
    sim.colorScheme->change(ColorScheme::dark);
    EXPECT_TRUE(dark()) << "the open popover turns dark";
    EXPECT_NE(delegate->tray()->item().icon().pixmap(32, 32).toImage(), lightIcon);
    sim.colorScheme->change(ColorScheme::light);
    EXPECT_FALSE(dark());
}

TEST_F(AppDelegateDesktop, TheAboutPanelShowsTheWholeTitleTheNameTheVersionAndTheBuild) {
    // The version belongs to the application object, not to this delegate; the last line of the
    // test clears it again for the tests that follow.
    QCoreApplication::setApplicationVersion("1.2.3");
    delegate->showAbout();
    AboutPanel* about = delegate->aboutPanel();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), "About Orvane");
    EXPECT_GE(about->width(), about->fontMetrics().horizontalAdvance(about->windowTitle()) + 120)
        << "room for the whole title beside the title bar's buttons";
    auto* name = about->findChild<QLabel*>("aboutName");
    auto* version = about->findChild<QLabel*>("aboutVersion");
    ASSERT_TRUE(name && version);
    EXPECT_EQ(name->text(), "Orvane");
    EXPECT_EQ(version->text(), "Version 1.2.3");
    auto* build = about->findChild<QLabel*>("aboutBuild");
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->text(), "Build 0123abcd");
    EXPECT_GE(about->height(), name->sizeHint().height() + version->sizeHint().height() + 64);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Placed by its frame, which may hold a few pixels more on one side than the other.
    EXPECT_LE((about->geometry().center() - screen.center()).manhattanLength(), 8) << "opens in the screen's middle";
    // The build line reads as well as the windows' other secondary text: 4.5 : 1 against the panel in either scheme.
    const auto luminance = [](const QColor& color) {
        // Undoes the screen's gamma for one colour channel from 0 to 1: a channel of 0.5 carries
        // about 0.21 of full light. The three weights in the next line add up to 1, so white comes
        // out as 1 and black as 0.
        const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
    };
    for (const AppearanceScheme scheme : {AppearanceScheme::light, AppearanceScheme::dark}) {
        // The scheme changes for the whole application. The events have to run before the palettes
        // are read, or the colours could still be those of the scheme before.
        WindowAppearance::apply(scheme);
        QCoreApplication::processEvents();
        const QColor back = about->palette().color(QPalette::Window);
        const QColor ink = build->palette().color(build->foregroundRole());
        // The ink may be partly transparent, so it is mixed with the panel's colour before it is
        // measured. Black ink at alpha 0.6 on white counts as 0.4 in each channel, much paler than
        // its own colour says.
        const double a = ink.alphaF();
        const QColor shown = QColor::fromRgbF(float(ink.redF() * a + back.redF() * (1 - a)),
                                              float(ink.greenF() * a + back.greenF() * (1 - a)),
                                              float(ink.blueF() * a + back.blueF() * (1 - a)));
        // Sorted by light, because the text is the darker colour in one scheme and the lighter one
        // in the other. White against black would give 1.05 / 0.05 = 21.
        const double lighter = std::max(luminance(shown), luminance(back));
        const double darker = std::min(luminance(shown), luminance(back));
        EXPECT_GE((lighter + 0.05) / (darker + 0.05), 4.5) << (scheme == AppearanceScheme::dark ? "dark" : "light");
        saveRender(*about, scheme == AppearanceScheme::dark ? "about-dark" : "about-light");
    }

    // Escape closes it; asked for again after that, the same panel comes back.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns. The panel is hidden, not destroyed, so `about`
    // stays valid and can be compared below.
    QCoreApplication::sendEvent(about, &escape);
    EXPECT_FALSE(about->isVisible());
    delegate->showAbout();
    EXPECT_EQ(delegate->aboutPanel(), about);
    EXPECT_TRUE(about->isVisible());
    QCoreApplication::setApplicationVersion({});
}

// In round 0 the window of the first start is already up; the later rounds are the ones that open
// it again after a close.
TEST_F(AppDelegateDesktop, GettingStartedOpensTheWelcomeWindowEachTimeAfterItWasClosed) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        delegate->togglePopover();
        QAbstractButton* gettingStarted = button("Getting Started");
        ASSERT_NE(gettingStarted, nullptr);
        gettingStarted->click();
        QWidget* welcome = delegate->windows().window(AppWindowKind::welcome);
        ASSERT_NE(welcome, nullptr);
        EXPECT_TRUE(welcome->isVisible());
        welcome->close();
        QCoreApplication::processEvents();
    }
}

// The welcome flow the program shows: its view is the welcome window.
WelcomeView* welcomeIn(AppDelegate& delegate) {
    // Null when there is no window or it is another kind. A result does not mean the window is on
    // screen: a closed one can still be handed out, so tests check isVisible as well.
    return dynamic_cast<WelcomeView*>(delegate.windows().window(AppWindowKind::welcome));
}

TEST_F(AppDelegateDesktop, TheWelcomeWindowOpensAtTheNamedStepOnlyWhenItIsNotAlreadyUp) {
    ASSERT_NE(welcomeIn(*delegate), nullptr);
    EXPECT_EQ(welcomeIn(*delegate)->flow().step(), WelcomeStep::welcome);
    delegate->follow(LaunchArguments::parse({"--welcome", "trigger"}, "/"));
    EXPECT_EQ(welcomeIn(*delegate)->flow().step(), WelcomeStep::welcome) << "the window on screen keeps its step";

    struct Case {
        std::vector<std::string> arguments;
        WelcomeStep step;
    };
    // Step names count only as spelled: "trigger" opens at that step, while "Trigger" and a
    // missing name open at the first. As the second case follows one that ended at trigger, it
    // also shows that a closed window's step is not carried over.
    for (const auto& c : {Case{{"--welcome", "trigger"}, WelcomeStep::trigger},
                          Case{{"--welcome", "Trigger"}, WelcomeStep::welcome},
                          Case{{"--welcome"}, WelcomeStep::welcome}, Case{{"--welcome", "tour"}, WelcomeStep::tour}}) {
        SCOPED_TRACE(c.arguments.back());
        // Closed before each case, since a window still on screen would keep its step and the
        // arguments would have no effect.
        delegate->windows().window(AppWindowKind::welcome)->close();
        delegate->follow(LaunchArguments::parse(c.arguments, "/"));
        ASSERT_NE(welcomeIn(*delegate), nullptr);
        EXPECT_EQ(welcomeIn(*delegate)->flow().step(), c.step);
        EXPECT_TRUE(delegate->windows().window(AppWindowKind::welcome)->isVisible());
    }
}

// Two runs of the program over one simulated desktop: the first finishes the flow and shuts down,
// and the second starts from what that left on the simulated disk. The inner block ends the first
// delegate before the second is built.
TEST(AppDelegateWelcome, FinishingTheFlowClosesItsWindowAndTheNextStartOpensNone) {
    ensureWidgetApp();
    sim::SimPlatform sim;
    AppDelegate::Options options;
    options.armsTriggers = false;
    {
        AppDelegate first(sim.platform, options);
        first.finishLaunching();
        ASSERT_NE(welcomeIn(first), nullptr) << "a first start greets the user";
        // The first start's window is closed first, because an open one would stay at its own step
        // and not go to the tour, whose footer has the Finish button.
        first.windows().close(AppWindowKind::welcome);
        first.openWelcome(WelcomeStep::tour);
        WelcomeView* welcome = welcomeIn(first);
        ASSERT_NE(welcome, nullptr);
        for (PillButton* button : welcome->footerButtons()) {
            if (button->text() == "Finish") button->click();
        }
        // The closed window is still handed out here, so it is checked for being hidden. The
        // second run below must give null instead: there the window was not made at all.
        EXPECT_FALSE(first.windows().window(AppWindowKind::welcome)->isVisible());
        EXPECT_TRUE(first.state().settings().onboardingCompleted);
        first.shutDown();
    }
    AppDelegate next(sim.platform, options);
    next.finishLaunching();
    EXPECT_EQ(next.windows().window(AppWindowKind::welcome), nullptr);
}

// The popover's and the practice window's kit controls move on the program's clock and keep the desktop's Reduce
// Motion, as the settings window's do.
TEST_F(AppDelegateDesktop, ThePopoverAndThePracticeWindowGiveTheirControlsTheWindowsKitEnvironment) {
    delegate->openPractice();
    QWidget* practice = delegate->windows().window(AppWindowKind::practice);
    ASSERT_NE(practice, nullptr);
    // One button stands for the controls of each window. The environment is looked up from that
    // button, the way a control finds it, so a window that was given none fails here.
    for (QWidget* root : {static_cast<QWidget*>(delegate->popover()), practice}) {
        auto* control = root->findChild<QAbstractButton*>();
        ASSERT_NE(control, nullptr);
        const KitEnvironment* environment = KitEnvironment::of(*control);
        ASSERT_NE(environment, nullptr);
        EXPECT_EQ(environment->detent.clock, sim.platform.clock);
        EXPECT_FALSE(environment->reducesMotion());
        // The setting changes while the same environment object is held, so the new answer must
        // come from the desktop as it is now and not from a copy taken when the window was built.
        // It is switched back for the next window, which starts by expecting no reduction.
        sim.accessibility->set({true, false});
        EXPECT_TRUE(environment->reducesMotion());
        sim.accessibility->set({false, false});
    }
}

TEST_F(AppDelegateDesktop, TheFeelLabOpensItsTabsOnTheLiveStateAndComesBackToTheFront) {
    delegate->openFeelLab();
    QWidget* lab = delegate->windows().window(AppWindowKind::feelLab);
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->windowTitle(), "Orvane \u2014 Test-Spin & Feel Lab");
    auto* view = dynamic_cast<FeelSpikeWindowView*>(lab);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->count(), 4);
    EXPECT_EQ(view->currentIndex(), 0);

    // The tab chosen stays while the window lives; opened again, the same window comes forward.
    view->setCurrentIndex(3);
    // `lab` and `view` are used after the close. No events run between closing and opening again,
    // and the test expects the very same window back, with tab 3, the last of its four, still
    // chosen.
    lab->close();
    delegate->openFeelLab();
    EXPECT_EQ(delegate->windows().window(AppWindowKind::feelLab), lab);
    EXPECT_TRUE(lab->isVisible());
    EXPECT_EQ(view->currentIndex(), 3);
}

// Closed for a moment, the settings window is taken down and the next open builds it again where the user left it,
// with what they typed; a window still showing typing that was refused is kept with it.
TEST(AppDelegateSettings, TheWindowBuiltAgainAfterItClosedComesBackWhereItWasWithWhatWasTyped) {
    ensureWidgetApp();
    sim::SimPlatform sim;
    AppDelegate::Options options;
    options.armsTriggers = false;
    options.throwAwayStoreIn = "/tmp";
    // With no delay, a closed window is let go as soon as events run, so the test can watch it
    // happen without waiting.
    options.closedWindowReleaseMilliseconds = 0;
    AppDelegate delegate(sim.platform, options);
    delegate.finishLaunching();
    // The view is the window.
    const auto view = [&] { return dynamic_cast<SettingsView*>(delegate.windows().window(AppWindowKind::settings)); };
    // Searches the view of the moment, since the fields are built anew with the window; do not
    // hold its result across a close. Fields hidden in the view are passed over, and null means
    // that no Name field is on show.
    const auto nameField = [&]() -> DraftField* {
        for (auto* widget : view()->findChildren<QWidget*>()) {
            auto* field = dynamic_cast<DraftField*>(widget);
            if (field && field->field()->accessibleName() == "Name" && field->isVisibleTo(view())) return field;
        }
        return nullptr;
    };
    // QLineEdit sends textEdited only for a user's typing, not for setText, so the signal is sent
    // by hand to make the draft take the text as typed.
    const auto type = [](DraftField& field, const QString& text) {
        field.field()->setText(text);
        Q_EMIT field.field()->textEdited(text);
    };
    // Closes the window and lets the program run until it has let the window go, or has kept it.
    const auto closeAndRest = [&] {
        // The QPointer turns null when the window is destroyed, and that is the answer callers
        // read: null for let go, set for kept. The 200 passes are the limit for a window that is
        // kept; one let go ends the loop early.
        QPointer<QWidget> window = delegate.windows().window(AppWindowKind::settings);
        window->close();
        for (int pass = 0; pass < 200 && window; ++pass) QCoreApplication::processEvents();
        return window;
    };

    delegate.openSettings();
    view()->sidebar().addRingButton()->click();
    const EditorRingID ring = delegate.navigation().ring().get();
    ASSERT_NE(ring.storedID(), nullptr);
    ASSERT_NE(nameField(), nullptr);
    // An empty name is refused and leaves a problem on the field. That state, not the text itself,
    // is what has to hold the window back from being taken down.
    type(*nameField(), "");
    ASSERT_TRUE(nameField()->model().problem().has_value());
    QPointer<QWidget> kept = closeAndRest();
    ASSERT_FALSE(kept.isNull()) << "the refused typing exists only in the window";
    EXPECT_EQ(delegate.windows().open(AppWindowKind::settings), kept.data());
    EXPECT_EQ(nameField()->field()->text(), "");

    // A name that is accepted frees the window to go. The slice, the inspector's key and the frame
    // are all set or noted before the close, to be compared with the window built afterwards.
    type(*nameField(), "Studio");
    delegate.navigation().setSlot(2);
    const std::string inspector = dynamic_cast<RingEditorView*>(view()->pane())->controller().inspectorKey();
    kept->setGeometry(60, 70, 900, 640);
    QCoreApplication::processEvents();
    ASSERT_TRUE(closeAndRest().isNull());
    // Nothing of the window gone still listens to the selection.
    delegate.navigation().setSlot(3);
    // Back to slice 2, the one whose inspector key was noted, so that the new editor can be
    // compared with the old.
    delegate.navigation().setSlot(2);
    delegate.openSettings();
    ASSERT_NE(view(), nullptr);
    EXPECT_NE(delegate.windows().window(AppWindowKind::settings), kept.data());
    // Where the user left it, as far as this screen allows: it is narrower than the window's minimum width.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The expected frame is worked out with the window's own rule from the frame set above and the
    // screen at hand, so the check holds for screens of other sizes too.
    const Rect left = AppWindowRules::of(AppWindowKind::settings)
                          .fittedFrame({{60, 70}, 900, 640}, {{double(screen.x()), double(screen.y())},
                                                              double(screen.width()), double(screen.height())});
    EXPECT_EQ(view()->geometry(), QRect(int(left.origin.x), int(left.origin.y), int(left.width), int(left.height)))
        << "where the user left it";
    auto* editor = dynamic_cast<RingEditorView*>(view()->pane());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(delegate.navigation().ring().get() == ring);
    EXPECT_EQ(editor->controller().inspectorKey(), inspector);
    EXPECT_NE(dynamic_cast<SlotInspector*>(editor->inspector()), nullptr) << "the slice being edited";
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate.windows().window(AppWindowKind::settings)->windowTitle(), "Orvane \u2014 Studio");
    saveRender(*view(), "settings-built-again");
    // With no slice chosen, the inspector shows the Ring's own fields again, among them Name. This
    // is a new field in a new window, so "Studio" must have come from outside the old one.
    delegate.navigation().setSlot(std::nullopt);
    ASSERT_NE(nameField(), nullptr);
    EXPECT_EQ(nameField()->field()->text(), "Studio");

    // A second round with another workspace, to show that the window comes back to whichever pane
    // was open and not always to the Ring editor.
    delegate.navigation().setWorkspace(SettingsWorkspace::appearance);
    ASSERT_TRUE(closeAndRest().isNull());
    delegate.openSettings();
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->pane()->accessibleName(), "Appearance");
    delegate.shutDown();
}

} // namespace
} // namespace orvane
