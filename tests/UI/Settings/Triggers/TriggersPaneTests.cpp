#include "Core/App/AppStateBed.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Settings/Kit/DetentPicker.hpp"
#include "UI/Settings/Kit/KeyChordRecorder.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitEnvironment.hpp"
#include "UI/Settings/Kit/KitSwitch.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/Kit/SettingsRow.hpp"
#include "UI/Settings/Kit/TopEdgeReveal.hpp"
#include "UI/Settings/Kit/TrackpadGuardDiagram.hpp"
#include "UI/Settings/Triggers/TriggersPane.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>

namespace orvane {
namespace {

using Control = TriggersPaneModel::Control;

// The pane in a window of its own over the application state on the simulated desktop. The window sets no clock
// for the kit's motion, so the diagram shows its changes at once.
struct TriggersBed {
    explicit TriggersBed(bool dark = false, bool hasHaptics = true) {
        QApplication::setPalette(WindowAppearance::palette(dark));
        window.setAttribute(Qt::WA_DontShowOnScreen);
        pane = new TriggersPane(*bed.state, {haptics, bed.sim.clock}, nullptr, hasHaptics, &window);
        window.resize(820, 1400);
        pane->resize(window.size());
        window.show();
        settle();
    }

    void settle() {
        QCoreApplication::processEvents();
        bed.sim.clock->advance(1);
    }
    const OrvaneSettings& settings() const { return bed.state->settings(); }
    template <class T>
    T* control(Control c) const {
        return static_cast<T*>(pane->control(c));
    }
    int soundsStarted() {
        int started = 0;
        for (const auto& voice : bed.state->coordinator().audio().voices()) started += voice.soundsStarted;
        return started;
    }
    void save(const char* name) { saveRender(window, name); }

    bool hasApp = (ensureWidgetApp(), true);
    test::AppStateBed bed;
    std::shared_ptr<HapticDriver> haptics = std::make_shared<HapticDriver>(bed.sim.haptics);
    QWidget window;
    TriggersPane* pane = nullptr;
};

// The menus, pickers and switches write their fields into the store through the settings write path, which the
// running program applies at once; pickers and switches tick, menus do not.
TEST(TriggersPane, EachControlWritesItsFieldAtOnceAndTheProgramTakesIt) {
    TriggersBed t;
    const int ticks = t.haptics->totalTicksFired();
    t.control<SettingsMenu>(Control::triggerKey)->activated(2);
    EXPECT_EQ(t.settings().triggerModifier, TriggerModifier::rightOption);
    EXPECT_EQ(t.bed.state->coordinator().triggerModifier(), TriggerModifier::rightOption);
    EXPECT_EQ(t.control<SettingsMenu>(Control::triggerKey)->currentText(), "Right Alt");
    EXPECT_EQ(t.haptics->totalTicksFired(), ticks);

    t.control<DetentPicker>(Control::knobDwell)->select(2);
    EXPECT_DOUBLE_EQ(t.settings().knobDwell, 0.3);
    EXPECT_EQ(t.haptics->totalTicksFired(), ticks + 1);
    t.settle();

    const bool numberKeys = t.settings().numberKeys;
    t.control<KitSwitch>(Control::numberKeys)->click();
    EXPECT_EQ(t.settings().numberKeys, !numberKeys);
    EXPECT_TRUE(t.control<KitSwitch>(Control::numberKeys)->isChecked() == !numberKeys);
    EXPECT_EQ(t.haptics->totalTicksFired(), ticks + 2);

    t.pane->volumeSlider()->setValue(250);
    EXPECT_DOUBLE_EQ(t.settings().soundVolume, 0.25);
    EXPECT_FLOAT_EQ(t.bed.state->coordinator().audio().volume(), 0.25F);
}

// What the pane shows follows the stored settings, whoever changes them: the thumb corner row and the shaded corner
// come and go with Corner Thumb, the rims with Edge Sliders, and the legend with both.
TEST(TriggersPane, ShowsChangesMadeElsewhereAndTheGuardsFollowTheirSwitches) {
    TriggersBed t;
    OrvaneSettings settings = t.settings();
    settings.cornerThumbSpinEnabled = false;
    settings.edgeSliders.enabled = false;
    t.bed.state->setSettings(settings);
    EXPECT_FALSE(t.pane->row(Control::thumbCorner)->isVisibleTo(t.pane));
    EXPECT_EQ(t.pane->diagram()->accessibleDescription(), "");
    EXPECT_FALSE(t.pane->legendActive("Corner Thumb"));
    EXPECT_FALSE(t.pane->legendActive("Edge Rims"));

    settings.cornerThumbSpinEnabled = true;
    settings.cornerZone = CornerThumbZone::eitherRight;
    settings.edgeSliders.enabled = true;
    settings.triggerModifier = TriggerModifier::controlCommand;
    settings.hapticStrength = HapticStrength::crisp;
    t.bed.state->setSettings(settings);
    EXPECT_TRUE(t.pane->row(Control::thumbCorner)->isVisibleTo(t.pane));
    EXPECT_EQ(t.control<SettingsMenu>(Control::thumbCorner)->currentText(), "Right Corners (Left-Handed)");
    EXPECT_EQ(t.control<SettingsMenu>(Control::triggerKey)->currentText(), "Ctrl+Super");
    EXPECT_EQ(t.pane->row(Control::triggerKey)->statusLine().text().toStdString(),
              "Hold Ctrl+Super and turn the wheel to open the Ring;"
              " held alone it opens nothing (Right Ctrl does, once chosen)");
    EXPECT_EQ(t.control<DetentPicker>(Control::haptics)->selected(), 2);
    EXPECT_TRUE(t.pane->legendActive("Corner Thumb"));
    EXPECT_TRUE(t.pane->legendActive("Edge Rims"));
    EXPECT_EQ(t.pane->diagram()->accessibleDescription(),
              "Corner Thumb: Right Corners (Left-Handed), Edge Slider rims on");
    EXPECT_EQ(t.pane->diagram()->presence("tr"), 1.0);
    EXPECT_EQ(t.pane->diagram()->presence("tl"), 0.0);
    EXPECT_EQ(t.pane->diagram()->presence("rims"), 1.0);
    t.save("triggers-light");
}

// Without a haptic trackpad (every Linux computer) nothing in the pane speaks of haptics, and the stored strength
// is kept through every write of the other settings.
TEST(TriggersPane, WithoutHapticsThePickerAndItsNoteAreLeftOutAndTheStrengthKept) {
    for (const bool dark : {false, true}) {
        TriggersBed t(dark, false);
        for (const QWidget* widget : t.pane->findChildren<QWidget*>()) {
            const auto* label = qobject_cast<const QLabel*>(widget);
            const QString shown = label ? label->text() : widget->accessibleName();
            EXPECT_FALSE(shown.contains(QStringLiteral("Haptic"), Qt::CaseInsensitive)) << shown.toStdString();
        }
        EXPECT_NE(t.pane->findChild<QSlider*>(), nullptr) << "the sound controls stay";

        OrvaneSettings settings = t.settings();
        settings.hapticStrength = HapticStrength::crisp;
        t.bed.state->setSettings(settings);
        t.control<SettingsMenu>(Control::detents)->activated(0);
        t.settle();
        EXPECT_EQ(t.settings().sensitivity, DetentSensitivity::fine);
        EXPECT_EQ(t.settings().hapticStrength, HapticStrength::crisp);
        t.save(dark ? "triggers-no-haptics-dark" : "triggers-no-haptics-light");
    }
}

// The recorder stores the chord it takes; when the desktop refuses the grab the row says so in orange, and the
// chord stays.
TEST(TriggersPane, TheToggleHotKeyIsStoredAndARefusedGrabIsSaidOnItsRow) {
    TriggersBed t;
    ASSERT_NE(t.bed.triggers, nullptr) << "the bed makes the Ring's input";
    EXPECT_EQ(t.pane->hotkeyRow()->statusLine().text().toStdString(), TriggersPaneModel::hotkeyStatus(false));

    t.bed.triggers->hotkeyFails = true;
    KeyChordRecorder& recorder = *t.pane->hotkeyRecorder();
    recorder.recordButton()->click();
    // X key code 45 is K; Ctrl+Shift.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, 45, 0, 0, "K");
    QCoreApplication::sendEvent(recorder.recordButton(), &press);
    const KeyChord chord{40, KeyChord::Modifiers{KeyChord::Modifiers::control.rawValue |
                                                 KeyChord::Modifiers::shift.rawValue}};
    EXPECT_EQ(t.settings().hotkey, chord);
    EXPECT_EQ(t.pane->hotkeyRow()->statusLine().text(),
              QString::fromUtf8(TriggersPaneModel::kHotkeyRefused));
    EXPECT_EQ(t.pane->hotkeyRow()->statusLine().palette().color(QPalette::WindowText),
              KitColors::orange(false));
    EXPECT_EQ(recorder.recordButton()->text().toStdString(), chord.displayText(nullptr));

    // Cleared, nothing is registered and nothing refused.
    t.bed.triggers->hotkeyFails = false;
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, 22, 0, 0, QString());
    recorder.recordButton()->click();
    QCoreApplication::sendEvent(recorder.recordButton(), &backspace);
    EXPECT_EQ(t.settings().hotkey, std::nullopt);
    EXPECT_EQ(recorder.recordButton()->text(), "None");
    EXPECT_EQ(t.pane->hotkeyRow()->statusLine().text().toStdString(), TriggersPaneModel::hotkeyStatus(false));
}

// "Play" auditions one detent through the program's own haptic driver and sound engine, in the chosen profile.
TEST(TriggersPane, PlayAuditionsOneDetentThroughTheRealFeel) {
    TriggersBed t(true);
    OrvaneSettings settings = t.settings();
    settings.cornerThumbSpinEnabled = true;
    settings.edgeSliders.enabled = true;
    t.bed.state->setSettings(settings);
    t.save("triggers-dark");
    EXPECT_EQ(t.pane->playButton()->accessibleName(), "Preview one detent click");
    const auto hapticsBefore = t.bed.state->coordinator().haptics().totalTicksFired();
    const int soundsBefore = t.soundsStarted();
    t.pane->playButton()->click();
    EXPECT_EQ(t.bed.state->coordinator().haptics().totalTicksFired(), hapticsBefore + 1);
    EXPECT_EQ(t.soundsStarted(), soundsBefore + 1);

    t.control<SettingsMenu>(Control::crownSound)->activated(5); // Silent (Haptics Only)
    t.settle();
    const int silentBefore = t.soundsStarted();
    t.pane->playButton()->click();
    EXPECT_EQ(t.soundsStarted(), silentBefore);
    EXPECT_EQ(t.bed.state->coordinator().haptics().totalTicksFired(), hapticsBefore + 2);
}

// Turning Corner Thumb on slides the "Thumb corner" row in under its toggle on the window's clock, and turning it off
// slides it back up before it hides; under Reduce Motion it is simply there or gone.
TEST(TriggersPane, TheThumbCornerRowSlidesInAndOutUnlessMotionIsReduced) {
    for (const bool reduced : {false, true}) {
        TriggersBed t;
        KitEnvironment::install(t.window, {{t.haptics, t.bed.sim.clock}, [reduced] { return reduced; }});
        TopEdgeReveal* box = t.pane->thumbCornerBox();
        const auto turn = [&](bool on) {
            OrvaneSettings settings = t.settings();
            settings.cornerThumbSpinEnabled = on;
            t.bed.state->setSettings(settings);
        };
        const auto runOut = [&] {
            t.bed.sim.clock->advance(2);
            auto* frames = box->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
            if (frames && frames->isActive()) QMetaObject::invokeMethod(frames, "timeout");
        };
        const auto shownHeight = [&] { return box->heightForWidth(box->width()); };
        const auto rowShown = [&] { return t.pane->row(Control::thumbCorner)->isVisibleTo(t.pane); };
        turn(false);
        runOut();
        ASSERT_FALSE(rowShown()) << reduced;

        turn(true);
        EXPECT_TRUE(rowShown()) << reduced;
        EXPECT_EQ(shownHeight() == 0, !reduced) << "the row starts out of sight and slides in";
        runOut();
        const int full = shownHeight();
        EXPECT_GT(full, 20);
        EXPECT_EQ(box->content()->y(), 0);

        turn(false);
        EXPECT_EQ(rowShown(), !reduced) << "still sliding out";
        runOut();
        EXPECT_FALSE(rowShown());
        turn(true);
        runOut();
        EXPECT_EQ(shownHeight(), full) << "comes back whole";
    }
}

} // namespace
} // namespace orvane
