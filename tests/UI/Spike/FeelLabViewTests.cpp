/*
 * Runs the lab window's four tabs against a simulated desktop and checks that they act on the same
 * state and tools as the rest of the application. The fixture builds the state, the haptics, the
 * action back end and the view; each test then picks a tab by index, shows the view and works its
 * controls through clicks or synthetic wheel, mouse and touch input. Results are read from the
 * shared state as well as from the labels. Time moves only when a test or a helper advances the
 * simulated clock or scheduler, so sessions that end after a pause need an explicit step.
 */
#include "Core/App/ActionBackEnd.hpp"
#include "Core/App/AppStateBed.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Settings/Kit/DetentPicker.hpp"
#include "UI/Spike/FeelSpikeWindowView.hpp"
#include "UI/Spike/InputFeelTab.hpp"
#include "UI/Spike/LibraryLabView.hpp"
#include "UI/Spike/TestSpinPad.hpp"
#include "UI/Spike/ToolsLabView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>

#include <numbers>

namespace orvane {
namespace {

// An app chooser that answers what the test says.
struct AnsweringChooser final : AppChooser {
    // Set by the test before it clicks, since chooseApp answers at once; while empty it gives back
    // no app.
    std::optional<std::string> answer;
    std::optional<std::string> chooseApp() override { return answer; }
};

// The lab window's view over the application state on the simulated desktop.
struct FeelLabTest : ::testing::Test {
    // Screens are set before the view is made, so the view finds them in place from the start.
    FeelLabTest() {
        bed.sim.screens->setScreens({{1, "eDP-1", {{0, 0}, 1000, 800}, {{0, 0}, 1000, 780}, {}}});
        view = std::make_unique<FeelSpikeWindowView>(FeelLabContext{*bed.state, bed.sim.platform, bed.knobs, actions,
                                                                    {haptics, bed.sim.clock}, [this] { ++chimes; },
                                                                    chooser});
        view->resize(780, 980);
    }

    // The kit's controls have no meta-objects of their own, so they are told apart by their C++ type.
    template <class T = QAbstractButton>
    T* named(QWidget* in, const QString& name) const {
        // Searches all widgets and casts each one, because findChildren<T*> would go by the
        // meta-object. The name may be the accessible name or the "text" property, and the first
        // match wins. isVisibleTo leaves out controls hidden inside the given parent, so a null
        // result means absent or hidden.
        for (auto* widget : in->findChildren<QWidget*>()) {
            auto* typed = dynamic_cast<T*>(widget);
            if (typed && (widget->accessibleName() == name || widget->property("text").toString() == name) &&
                widget->isVisibleTo(in)) {
                return typed;
            }
        }
        return nullptr;
    }
    // Matches the whole text exactly and passes over hidden labels, so a label that still exists
    // but is hidden counts as not there.
    QLabel* labelWith(QWidget* in, const QString& text) const {
        for (auto* label : in->findChildren<QLabel*>()) {
            if (label->text() == text && label->isVisibleTo(in)) return label;
        }
        return nullptr;
    }

    // The angle is in Qt's unit of eighths of a degree, so 120 is the usual notch of 15°. The
    // clock moves 50 ms before each event, which gives successive notches different times.
    void wheel(QWidget& target, int angle) {
        bed.sim.clock->advance(0.05);
        const QPointF at(target.width() / 2.0, target.height() / 2.0);
        QWheelEvent event(at, target.mapToGlobal(at), {}, {0, angle}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&target, &event);
    }
    void mouse(QWidget& target, QEvent::Type type, QPointF at) {
        bed.sim.clock->advance(0.02);
        // Qt reports the buttons held after the event, so a release carries none while a press or
        // a move carries the left one.
        QMouseEvent event(type, at, target.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &event);
    }

    // Does nothing unless ORVANE_RENDER_DIR is set. Otherwise it saves a light and a dark picture,
    // handling pending events after each change of scheme so that the widgets have taken it on,
    // and goes back to light for the steps that follow.
    void render(const char* name) {
        const QByteArray folder = qgetenv("ORVANE_RENDER_DIR");
        if (folder.isEmpty()) return;
        for (const bool dark : {false, true}) {
            WindowAppearance::apply(dark ? AppearanceScheme::dark : AppearanceScheme::light);
            QApplication::processEvents();
            view->grab().save(QDir(QString::fromLocal8Bit(folder))
                                  .filePath(QString::fromLatin1(name) + (dark ? "-dark" : "-light") + ".png"));
        }
        WindowAppearance::apply(AppearanceScheme::light);
    }

    // Members are initialised in the order they are declared, so this has to stay first: it
    // creates the application object before anything below can make a widget.
    bool hasApp = (ensureWidgetApp(), true);
    test::AppStateBed bed;
    std::shared_ptr<HapticDriver> haptics = std::make_shared<HapticDriver>(bed.sim.haptics);
    // The settings are fetched through the state at each call, so the actions see changes a test
    // makes later.
    ActionBackEnd actions{bed.sim.platform, bed.knobs, [this] { return bed.state->settings(); }};
    std::shared_ptr<AnsweringChooser> chooser = std::make_shared<AnsweringChooser>();
    int chimes = 0;
    // Declared last and so destroyed first, while the state, haptics, actions and chooser it was
    // given are still alive.
    std::unique_ptr<FeelSpikeWindowView> view;
};

TEST_F(FeelLabTest, TheWindowOpensOnThePracticeRingAmongItsFourTabs) {
    ASSERT_EQ(view->count(), 4);
    // As shown: a doubled ampersand is one.
    const auto title = [&](int tab) { return view->tabText(tab).replace(QStringLiteral("&&"), QStringLiteral("&")); };
    // The other tests select tabs by these positions: 1 for the pad, 2 for the libraries, 3 for
    // the tools.
    EXPECT_EQ(title(0), "Ring Practice");
    EXPECT_EQ(title(1), "Input & Feel");
    EXPECT_EQ(title(2), "Libraries & App Rings");
    EXPECT_EQ(title(3), "Tools & Edge Sliders");
    EXPECT_EQ(view->currentIndex(), 0);
    view->show();
    render("lab-practice");
}

TEST_F(FeelLabTest, TheWheelOverThePadTurnsTheDialOneDetentANotchWithTheLiveFeel) {
    view->setCurrentIndex(1);
    view->show();
    TestSpinPad& pad = view->feel().pad();
    AppState& state = *bed.state;
    // 15° is about 0.2618 radians, so the two notches below should leave the dial near 0.5236.
    const double detent = 15 * std::numbers::pi / 180;

    wheel(pad, 120);
    wheel(pad, 120);
    EXPECT_NEAR(state.dialAngleRadians().get(), 2 * detent, 1e-9);
    EXPECT_EQ(state.sessionDetents().get(), 2);
    EXPECT_EQ(state.activeSource().get(), SpinTriggerSource::inWindowPlayground);
    // The session count is signed: two detents forward and one back make 1, though all three gave
    // a tick.
    wheel(pad, -120);
    EXPECT_EQ(state.sessionDetents().get(), 1);
    EXPECT_EQ(state.coordinator().haptics().totalTicksFired(), 3) << "one tick a detent";
    // A high-resolution wheel's notch comes in eighths and still makes one detent.
    for (int eighth = 0; eighth < 8; ++eighth) wheel(pad, 15);
    // Eight deltas of 15 add up to 120, one notch, which takes the count from 1 to 2.
    EXPECT_EQ(state.sessionDetents().get(), 2);

    // The scroll session ends by itself once the wheel rests.
    bed.sim.clock->advance(SpinInputCoordinator::idleEndSeconds + 0.1);
    // Moving the clock only makes the idle timeout due; running the scheduler is what carries it
    // out.
    bed.sim.scheduler->runDue();
    EXPECT_EQ(state.activeSource().get(), std::nullopt);
    // The lifetime count takes the session's net 2, not the four detents that were turned in all.
    EXPECT_EQ(state.lifetimeSessionDetents().get(), 2);
    render("lab-input-feel");
}

TEST_F(FeelLabTest, AFingerCirclingOnTheTouchpadTurnsTheDialWhileThePointerIsOverThePad) {
    view->setCurrentIndex(1);
    view->show();
    TestSpinPad& pad = view->feel().pad();
    AppState& state = *bed.state;
    // Delivers one touchpad frame, lets 12 ms pass and runs whatever has come due. An empty list
    // stands for a surface with no finger on it.
    const auto frame = [&](std::initializer_list<ContactRecord> contacts) {
        bed.sim.touchDevices->trackpad().deliver(contacts);
        bed.sim.clock->advance(0.012);
        bed.sim.scheduler->runDue();
    };
    // No real pointer is moved, so the enter event is sent by hand; it is what makes the pad take
    // the touchpad's contacts.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(&pad, &enter);
    // One turn clockwise from the top of the surface (y up), in steps of 7.5°.
    for (int step = 0; step <= 48; ++step) {
        // Sine for x and cosine for y start the circle at the top and run it clockwise: step 0 is
        // at (0.5, 0.8), step 12, at 90°, is at (0.8, 0.5). Step 48 is 360°, back where it began.
        const double a = step * 7.5 * std::numbers::pi / 180;
        frame({{ContactRecord::State::touching, 7, float(0.5 + 0.3 * std::sin(a)), float(0.5 + 0.3 * std::cos(a)),
                0.6f, 9}});
    }
    EXPECT_EQ(state.activeSource().get(), SpinTriggerSource::inWindowPlayground);
    // A full turn is 360 / 15 = 24 detents; the bound lets up to four of them go uncounted.
    EXPECT_GE(state.sessionDetents().get(), 20) << "about 24 detents of 15° in a turn";
    frame({});
    EXPECT_EQ(state.activeSource().get(), std::nullopt) << "the lifted finger ends the spin";

    // Once the pointer left the pad, its contacts are the global gestures' again.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&pad, &leave);
    // A new contact, number 8, goes from the top to the right, a clockwise quarter like the one
    // that spun the dial before. With the pointer gone it must not start a spin on the pad.
    frame({{ContactRecord::State::touching, 8, 0.5f, 0.8f, 0.6f, 9}});
    frame({{ContactRecord::State::touching, 8, 0.8f, 0.5f, 0.6f, 9}});
    EXPECT_EQ(state.activeSource().get(), std::nullopt);
}

TEST_F(FeelLabTest, AMouseDragSpinsOnThePadUntilTheButtonIsLetGo) {
    view->setCurrentIndex(1);
    view->show();
    TestSpinPad& pad = view->feel().pad();
    AppState& state = *bed.state;
    const QPointF centre(pad.width() / 2.0, pad.height() / 2.0);
    // Widget y grows downwards, so -100 is above the centre; on the touchpad the top had the
    // larger y.
    mouse(pad, QEvent::MouseButtonPress, centre + QPointF(0, -100));
    EXPECT_EQ(state.activeSource().get(), SpinTriggerSource::inWindowPlayground);
    // A quarter turn clockwise, in small steps.
    for (int step = 1; step <= 18; ++step) {
        // 90° over 18 steps is 5° a step, so three steps make a detent and the whole arc makes
        // six.
        const double a = step * (std::numbers::pi / 2) / 18;
        mouse(pad, QEvent::MouseMove, centre + QPointF(100 * std::sin(a), -100 * std::cos(a)));
    }
    EXPECT_GE(state.sessionDetents().get(), 5) << "about six detents of 15° in a quarter turn";
    mouse(pad, QEvent::MouseButtonRelease, centre + QPointF(400, 0));
    EXPECT_EQ(state.activeSource().get(), std::nullopt) << "the release outside the pad still ends the drag";
}

TEST_F(FeelLabTest, TheFeelControlsWriteTheRealSettings) {
    view->setCurrentIndex(1);
    view->show();
    InputFeelTab& tab = view->feel();
    AppState& state = *bed.state;
    ASSERT_NE(labelWith(&tab, "Or anywhere on your computer: hold Right Ctrl + Spin · Corner Thumb + Spin · Right "
                              "Ctrl + Scroll Wheel"),
              nullptr);
    named(&tab, "Wooden Ratchet")->click();
    EXPECT_EQ(state.crownSound(), CrownSoundProfile::woodenRatchet);
    // No events are processed between this and the check, so the hint has to change within the
    // call itself.
    state.setTriggerModifier(TriggerModifier::controlOption);
    EXPECT_NE(labelWith(&tab, "Or anywhere on your computer: hold Ctrl+Alt + Spin · Corner Thumb + Spin · Ctrl+Alt + "
                              "Scroll Wheel"),
              nullptr)
        << "the hint follows the trigger key at once";

    // A change made elsewhere shows in the pickers.
    state.setSensitivity(DetentSensitivity::coarse);
    EXPECT_EQ(named<DetentPicker>(&tab, "Sensitivity")->selected(), 2);
    // Showing the new value must not make the picker write a different one back.
    EXPECT_EQ(state.sensitivity(), DetentSensitivity::coarse);

    named(&tab, "Test Single Click")->click();
    EXPECT_EQ(state.sessionDetents().get(), 1);
    // Puts both the count and the dial's angle back to zero.
    named(&tab, "Reset Counter")->click();
    EXPECT_EQ(state.sessionDetents().get(), 0);
    EXPECT_EQ(state.dialAngleRadians().get(), 0);

    // The hardware pills: the touchpads as the tab finds them when it comes on screen, haptics unavailable as on
    // Linux, Accessibility granted.
    bed.sim.haptics->setAvailable(false);
    state.setHapticStrength(HapticStrength::crisp);
    EXPECT_NE(labelWith(&tab, "Trackpads: 1"), nullptr);
    EXPECT_NE(labelWith(&tab, "Touchpad: 130 × 80 mm"), nullptr);
    bed.sim.touchDevices->setDevices({});
    // Leaving the tab and coming back shows it anew, and that is when it looks at the touchpads
    // again; the count then drops from 1 to 0.
    view->setCurrentIndex(0);
    view->setCurrentIndex(1);
    EXPECT_NE(labelWith(&tab, "Trackpads: 0"), nullptr);
    EXPECT_NE(labelWith(&tab, "Touchpad: not found"), nullptr);
    EXPECT_NE(labelWith(&tab, "Haptics: unavailable"), nullptr);
    EXPECT_NE(labelWith(&tab, "EventTap: Active"), nullptr);
    // Holds whether the button is missing or merely hidden, since named passes over hidden
    // controls.
    EXPECT_EQ(named(&tab, "Grant Accessibility…"), nullptr);
}

TEST_F(FeelLabTest, TheLibraryTabRunsAnActionAndSwitchesAFamily) {
    view->setCurrentIndex(2);
    view->show();
    LibraryLabView& library = view->library();
    // Pending events are handled before the click and after it, because the lookups see only what
    // the view holds at that moment.
    QApplication::processEvents();
    named(&library, "Run Dark Mode")->click();
    QApplication::processEvents();
    EXPECT_NE(labelWith(&library, "Dark Mode: sent"), nullptr);

    // The answer has to be in place before "Add App…" is clicked. The app then appears among the
    // custom choices with the code preset, without the test choosing one.
    chooser->answer = "com.jetbrains.CLion";
    named(&library, "Add App…")->click();
    EXPECT_EQ(bed.state->appRingSettings().custom.at("com.jetbrains.CLion"), AppRingChoice::code);
    QApplication::processEvents();
    render("lab-library");
    // Scrolls to the end so that the second picture shows the lower part of the page.
    library.verticalScrollBar()->setValue(library.verticalScrollBar()->maximum());
    render("lab-library-knobs");
}

TEST_F(FeelLabTest, TheLibraryTabLooksAndRunsThroughActionsOfItsOwn) {
    // The live Ring's session is aimed at the editor that was in front when it opened.
    for (const auto& [pid, id, name] : {std::tuple{201, "com.example.Editor", "Editor"},
                                        std::tuple{202, "org.example.Reader", "Reader"}}) {
        RunningApp app;
        app.pid = pid;
        app.bundleID = id;
        app.name = name;
        bed.sim.workspace->addApp(app);
    }
    bed.sim.workspace->bringToFront(201);
    SystemActions& live = *actions.actions();
    // Called for its effect, not its answer: asking about an action opens the live session and
    // aims it at the editor, pid 201.
    live.unavailableReason(RingAction::system("newTab"));
    // Kept from before the pointer moves to (640, 480), so that a live session aimed afresh would
    // give itself away by a different origin.
    const Point origin = live.origin();

    // The user gave the reader the browser preset and brought it forward; the lab's rows look at it.
    AppRingSettings appRings;
    appRings.custom["org.example.Reader"] = AppRingChoice::browser;
    bed.state->setAppRingSettings(appRings);
    bed.sim.workspace->bringToFront(202);
    bed.sim.inputCapture->movePointer(Point{640, 480});
    view->setCurrentIndex(2);
    view->show();
    LibraryLabView& library = view->library();
    // Narrows the list to the actions that match "tab".
    named<QLineEdit>(&library, "Search actions")->setText("tab");
    QApplication::processEvents();
    QAbstractButton* newTab = named(&library, "Run New Tab");
    ASSERT_NE(newTab, nullptr);
    EXPECT_TRUE(newTab->isEnabled());
    newTab->click();
    // The model refreshes after a delay on the simulated scheduler, so the wait is an advance of
    // that scheduler and not real time.
    bed.sim.scheduler->advance(LibraryLabModel::refreshDelay);
    QApplication::processEvents();
    EXPECT_NE(labelWith(&library, "New Tab: sent"), nullptr);

    ASSERT_TRUE(live.sessionApp().has_value());
    // Still the editor, though the reader is now in front, the pointer has moved and the lab has
    // run an action: the lab's lookups and runs must not touch the live session.
    EXPECT_EQ(live.sessionApp()->pid, 201);
    EXPECT_EQ(live.origin(), origin);
}

TEST_F(FeelLabTest, TheToolsTabDrivesTheSharedToolsAndFollowsThem) {
    view->setCurrentIndex(3);
    view->show();
    ToolsLabView& tools = view->tools();
    // Setting the slider's value in code has the same effect as dragging it: the level goes
    // straight to the dimmer that the Knob uses.
    named<QSlider>(&tools, "Room Dimmer")->setValue(38);
    EXPECT_EQ(bed.knobs.dimmer()->level(), 38);
    EXPECT_NE(labelWith(&tools, "38%"), nullptr);
    named(&tools, "Start")->click();
    // The simulated clock has not moved since the click, so the full 25 minutes are left.
    EXPECT_NE(labelWith(&tools, "Running · 25:00 left"), nullptr);
    named(&tools, "Pause")->click();
    EXPECT_NE(named(&tools, "Resume"), nullptr);
    named(&tools, "Hear the chime")->click();
    EXPECT_EQ(chimes, 1);
    // Set on the shared tool rather than through the view, so the label can show 35% only by
    // following the tool.
    bed.knobs.shade()->set(0.35, 1);
    QApplication::processEvents();
    EXPECT_NE(labelWith(&tools, "shade 35%"), nullptr);
    render("lab-tools");
    // Without a compositing manager nothing can dim: the slider rests and the card says why, as the Knob does.
    auto* dimmer = named<QSlider>(&tools, "Room Dimmer");
    bed.sim.compositor->setCompositing(false);
    QApplication::processEvents();
    EXPECT_FALSE(dimmer->isEnabled());
    // The pointer is kept because labelWith skips hidden labels and could not find this one again
    // once compositing is back.
    QLabel* reason = labelWith(&tools, "Needs a compositing manager");
    ASSERT_NE(reason, nullptr);
    EXPECT_FALSE(reason->isHidden());
    render("lab-tools-without-compositor");
    named(&tools, "Off")->click();
    // "Off" has to work while the slider is disabled: the level goes from 38 to 0 with no
    // compositing.
    EXPECT_EQ(bed.knobs.dimmer()->level(), 0);
    bed.sim.compositor->setCompositing(true);
    QApplication::processEvents();
    EXPECT_TRUE(dimmer->isEnabled());
    EXPECT_TRUE(reason->isHidden());
}

} // namespace
} // namespace orvane
