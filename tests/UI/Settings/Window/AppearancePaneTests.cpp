/*
 * Works the Appearance pane as a user would and checks where each change ends up: the stored
 * settings, the saved files, the running program's log and the preview Ring. Each test builds its
 * own bed, which puts a real pane on an application state with simulated clock, scheduler,
 * haptics, accessibility and file system. Advancing the scheduler brings delayed work due, such as
 * reopening the preview, while run() also refreshes the frame clock so that the springs move.
 * Settings are expected in memory before any time passes, and in the files only after the store
 * has been flushed.
 */
#include "Core/App/AppStateBed.hpp"
#include "Platform/Sim/SimFrameClock.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Ring/Practice/RingPracticeInputView.hpp"
#include "UI/Ring/Practice/RingStage.hpp"
#include "UI/Settings/Appearance/AppearancePane.hpp"
#include "UI/Settings/EdgeSliders/EdgeSlidersPane.hpp"
#include "UI/Settings/Kit/DetentPicker.hpp"
#include "UI/Settings/Kit/DraftField.hpp"
#include "UI/Settings/Kit/PalettePicker.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/Window/SettingsView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QVBoxLayout>

namespace orvane {
namespace {

// The Appearance pane over the application state on the simulated desktop, its preview moved by a frame clock
// of the test's own.
struct AppearanceBed {
    // The width decides the pane's layout: 600 puts the preview on top and 1600 puts it beside the
    // settings. The application palette is shared by the whole process, so each bed sets it again
    // rather than inherit one from an earlier test.
    explicit AppearanceBed(int width = 1000) {
        QApplication::setPalette(WindowAppearance::palette(false));
        // Qt then treats the window as shown, with layout and show events, but puts nothing on the
        // desktop. The preview depends on the pane being shown, so leaving out show() is no
        // substitute.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        // The pane is created without a parent, and adding it to the layout makes it a child of
        // the window, which deletes it. The lambda reads reduceMotion when called, so it needs the
        // bed to stay where it is.
        pane = new AppearancePane(*bed.state,
                                  {{haptics, bed.sim.clock}, [this] { return reduceMotion; }, bed.sim.scheduler,
                                   bed.sim.clock, bed.sim.accessibility, frames});
        column->addWidget(pane);
        window.resize(width, 700);
        window.show();
        settle();
    }

    // Delivers queued events, among them the layout requests that a resize leaves behind. Call it
    // after resizing and before reading sizes.
    void settle() { QCoreApplication::processEvents(); }
    // Lets the preview's springs run for `seconds` on the test's clock and frames.
    void run(double seconds) {
        // Steps at 60 frames a second, so one second takes about 60 steps. The scheduler advances
        // first so that each frame carries the time just reached.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            bed.sim.scheduler->advance(1.0 / 60);
            frames->refresh(bed.sim.clock->now());
        }
    }
    template <class Control>
    Control* control(const char* name) const {
        // Our widgets carry no meta-object of their own, so the cast tells them apart.
        for (auto* widget : pane->findChildren<QWidget*>()) {
            // Both the class and the accessible name must match, and the first match wins. With no
            // match the result is null, so a caller that uses it directly must name a control the
            // pane has.
            auto* found = dynamic_cast<Control*>(widget);
            if (found && found->accessibleName() == QLatin1String(name)) return found;
        }
        return nullptr;
    }
    // A combo box emits activated for a user's choice but not for setCurrentIndex. The signal is
    // therefore sent by hand, after the index is in place, so that a handler reading the menu sees
    // the new choice.
    void choose(const char* menu, int index) {
        SettingsMenu* found = control<SettingsMenu>(menu);
        found->setCurrentIndex(index);
        Q_EMIT found->activated(index);
    }
    // QLineEdit emits textEdited for typing but not for setText, so the helper sends it itself
    // once the field holds the text.
    void type(DraftField& field, const QString& text) {
        field.field()->setText(text);
        Q_EMIT field.field()->textEdited(text);
    }
    const RingAppearance& stored() const { return bed.state->settings().appearance; }
    RingPresentation& preview() { return pane->preview().presentation(); }
    // The file as the store's writer left it, once everything pending is written.
    std::optional<std::string> file(const char* name) const {
        bed.state->store().flush();
        return bed.sim.fileSystem->contents(bed.state->store().directory() / name);
    }
    // Flushes first so that a pending save is counted. Comparing two counts shows whether an edit
    // caused a write, which the contents alone would not show if they came out the same.
    int writes(const char* name) const {
        bed.state->store().flush();
        return bed.sim.fileSystem->writeCount(bed.state->store().directory() / name);
    }

    // Members are initialised in the order they are declared, and a QWidget may not be built
    // before the application object. This must therefore stay above window; the comma expression
    // lets the call serve as an initialiser.
    bool hasApp = (ensureWidgetApp(), true);
    // Declared before haptics, which is built from bed.sim, and before window. Destruction runs in
    // reverse, so the window and its pane go while the state they refer to still exists.
    test::AppStateBed bed;
    std::shared_ptr<HapticDriver> haptics = std::make_shared<HapticDriver>(bed.sim.haptics);
    std::shared_ptr<sim::SimFrameClock> frames = std::make_shared<sim::SimFrameClock>();
    bool reduceMotion = false;
    QWidget window;
    AppearancePane* pane = nullptr;
};

// Runs one table entry at a time on a fresh bed, so no case can pass on a change left by another.
// Each entry is followed from the control to memory, then to the file, the running program and the
// haptics.
TEST(AppearancePane, EveryControlWritesItsSettingAtOnceThroughTheSettingsPath) {
    struct Case {
        const char* name;
        std::function<void(AppearanceBed&)> act;
        std::function<bool(const RingAppearance&)> stored;
        const char* inFile;
    };
    // Indexes count from zero, so Material 2 is solid and swatch 2 is fieldOrange. The size slider
    // works in tenths: 15 is stored as 1.5. The last column is searched for anywhere in
    // settings.json, not under a particular key.
    const std::vector<Case> cases{
        {"style", [](AppearanceBed& b) { b.control<DetentPicker>("Style")->select(1); },
         [](const RingAppearance& a) { return a.style == RingStyle::floatingPlates; }, "floatingPlates"},
        {"material", [](AppearanceBed& b) { b.control<DetentPicker>("Material")->select(2); },
         [](const RingAppearance& a) { return a.material == RingMaterial::solid; }, "solid"},
        {"palette", [](AppearanceBed& b) { b.pane->palettePicker().swatches()[2]->click(); },
         [](const RingAppearance& a) { return a.palette == RingPalette::fieldOrange; }, "fieldOrange"},
        {"size", [](AppearanceBed& b) { b.pane->sizeSlider().setValue(15); },
         [](const RingAppearance& a) { return a.size == 1.5; }, "1.5"},
        {"labels", [](AppearanceBed& b) { b.control<DetentPicker>("Labels")->select(3); },
         [](const RingAppearance& a) { return a.labels == RingLabelPosition::hidden; }, "hidden"},
        {"scheme", [](AppearanceBed& b) { b.control<DetentPicker>("Appearance")->select(2); },
         [](const RingAppearance& a) { return a.scheme == AppearanceScheme::dark; }, "dark"},
        {"open", [](AppearanceBed& b) { b.choose("Open", 3); },
         [](const RingAppearance& a) { return a.openStyle == RingConstruction::snap; }, "snap"},
        {"close", [](AppearanceBed& b) { b.choose("Close", 1); },
         [](const RingAppearance& a) { return a.closeStyle == RingConstruction::rise; }, "rise"},
    };
    for (const Case& c : cases) {
        AppearanceBed b;
        // The log position and the tap count are taken after the bed is built, so whatever
        // building the pane logged or played is left out.
        const std::size_t logged = b.bed.log.size();
        const int taps = b.bed.sim.haptics->taps().size();
        c.act(b);
        // Checked before the scheduler moves, which is what proves that the setting is stored at
        // once rather than after a delay.
        EXPECT_TRUE(c.stored(b.stored())) << c.name;
        b.bed.sim.scheduler->advance(1);
        const auto file = b.file("settings.json");
        ASSERT_TRUE(file) << c.name;
        EXPECT_NE(file->find(c.inFile), std::string::npos) << c.name;
        // The running program took the change: the live Ring's look, or the windows' scheme.
        const auto since = b.bed.logSince(logged);
        // The expected log entry depends on the case: "appearance dark" for the scheme, "styles"
        // for open and close, and "ringAppearance" for the other five.
        const bool applied = std::find(since.begin(), since.end(), std::string(c.name) == "scheme"
                                                                       ? "appearance dark"
                                                                       : std::string(c.name) == "open" ||
                                                                                 std::string(c.name) == "close"
                                                                             ? "styles"
                                                                             : "ringAppearance") != since.end();
        EXPECT_TRUE(applied) << c.name;
        // The pickers and swatches tick once; the menus and the slider do not.
        const bool ticks = std::string(c.name) != "open" && std::string(c.name) != "close" && std::string(c.name) != "size";
        EXPECT_EQ(static_cast<int>(b.bed.sim.haptics->taps().size()) - taps, ticks ? 1 : 0) << c.name;
    }
}

// The change enters through the state and not through a control. No events are processed and no
// time passes before the checks, so the controls have to follow within setSettings itself.
TEST(AppearancePane, ControlsFollowAChangeMadeElsewhere) {
    AppearanceBed b;
    OrvaneSettings settings = b.bed.state->settings();
    settings.appearance.material = RingMaterial::frost;
    settings.appearance.palette = RingPalette::mint;
    settings.appearance.size = 2.0;
    settings.appearance.closeStyle = RingConstruction::unfold;
    b.bed.state->setSettings(settings);
    EXPECT_EQ(b.control<DetentPicker>("Material")->selected(), 1);
    EXPECT_EQ(b.pane->palettePicker().selected(), RingPalette::mint);
    EXPECT_TRUE(b.pane->palettePicker().swatches()[3]->isChecked());
    // The slider's tenths again, read the other way: size 2.0 shows as 20.
    EXPECT_EQ(b.pane->sizeSlider().value(), 20);
    EXPECT_EQ(b.control<SettingsMenu>("Close")->currentText(), "Unfold");
    // At size 2 the Ring stops at the stage's side ÷ 500, so the line reads half of that side ÷ 500.
    const double side = b.pane->paneLayout().previewSide;
    // A side of 350, for example, makes the first argument 0.7, and dividing by size 2 gives 0.35.
    // The side is read from the layout, so the check doesn't depend on the bed's width.
    EXPECT_EQ(b.pane->liveLabel()->text().toStdString(), AppearancePaneLayout::liveText(side / 500, 2.0));
}

TEST(AppearancePane, ThePreviewStandsBesideOrOnTopAsThePaneWidthAllows) {
    AppearanceBed wide(1600);
    EXPECT_FALSE(wide.pane->paneLayout().onTop);
    EXPECT_EQ(wide.pane->stage().size(), QSize(350, 350));
    EXPECT_EQ(wide.pane->liveLabel()->text(), "65% live");

    // On top the stage spans the page between its margins, 220 points high, with no "% live" line.
    AppearanceBed narrow(600);
    EXPECT_TRUE(narrow.pane->paneLayout().onTop);
    // The page's 600 points less two margins of 28 leave a stage 544 wide.
    EXPECT_EQ(narrow.pane->stage().size(), QSize(600 - 2 * 28, 220));
    // The label is null in this layout, not merely hidden, so code that uses liveLabel() has to
    // consider onTop first.
    EXPECT_EQ(narrow.pane->liveLabel(), nullptr);

    // Widening the window moves the preview beside the settings, its Ring still open.
    narrow.window.resize(1600, 700);
    // The resized layout is read only after the queued events have been delivered.
    narrow.settle();
    EXPECT_FALSE(narrow.pane->paneLayout().onTop);
    EXPECT_EQ(narrow.pane->stage().size(), QSize(350, 350));
    EXPECT_TRUE(narrow.preview().isVisible().get());
}

// The session's generation serves as a replay counter: a higher number means the preview was
// started again, and an equal one means it was left alone.
TEST(AppearancePane, AMotionChangeReplaysThePreviewWithItAndNothingElseDoes) {
    AppearanceBed b;
    b.run(1);
    ASSERT_TRUE(b.preview().isVisible().get());
    const auto generation = b.preview().session().generation();

    b.choose("Open", 2);
    EXPECT_GT(b.preview().session().generation(), generation);
    EXPECT_EQ(b.preview().motion().fluid().openStyle, RingConstruction::unfold);
    EXPECT_TRUE(b.preview().firesOnClick().get());

    // A new baseline, so that the replay just checked isn't mistaken for one caused by the next
    // two choices.
    const auto replayed = b.preview().session().generation();
    b.choose("Open", 2);                                // the same value again
    b.control<DetentPicker>("Material")->select(1);     // not a motion setting
    EXPECT_EQ(b.preview().session().generation(), replayed);

    b.choose("Close", 3);
    EXPECT_GT(b.preview().session().generation(), replayed);
    EXPECT_EQ(b.preview().motion().fluid().closeStyle, RingConstruction::snap);
}

TEST(AppearancePane, AClickedSliceClosesThePreviewRunningNothingAndItReopensNineTenthsOfASecondLater) {
    AppearanceBed b;
    // One second of frames brings the preview to its open state before it is clicked.
    b.run(1);
    ASSERT_TRUE(b.preview().isVisible().get());
    RingPracticeInputView& input = b.pane->stage().input();
    // The bottom slice (the microphone Action) lies 105 Ring points below the centre.
    const QPointF bottom(input.width() / 2.0, input.height() / 2.0 + 105 * b.pane->stage().scale());
    // The offset turns Ring points into widget units through the stage's scale: at 0.7, for
    // example, 105 points become 73.5. sendEvent delivers the press before it returns, so the next
    // line can already expect the Ring to be closed. The press alone is enough; no release is
    // sent.
    QMouseEvent press(QEvent::MouseButtonPress, bottom, input.mapToGlobal(bottom), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&input, &press);
    EXPECT_FALSE(b.preview().isVisible().get());
    // An output in the preview's own dispatcher shows that the press was taken as a click on a
    // slice and not just as a dismissal.
    ASSERT_FALSE(b.preview().dispatcher().outputs().empty());

    // The two steps stand on either side of the 0.9 second delay: at 0.89 the Ring must still be
    // closed, and at 0.91 it must be open.
    b.bed.sim.scheduler->advance(0.89);
    EXPECT_FALSE(b.preview().isVisible().get());
    b.bed.sim.scheduler->advance(0.02);
    EXPECT_TRUE(b.preview().isVisible().get());
}

TEST(AppearancePane, LeavingThePaneCancelsThePreviewForGood) {
    AppearanceBed b;
    b.run(1);
    b.pane->hide();
    EXPECT_FALSE(b.preview().isVisible().get());
    // Five seconds is far beyond the 0.9 second reopening delay, so a reopening still pending
    // after hide() would show up here.
    b.bed.sim.scheduler->advance(5);
    EXPECT_FALSE(b.preview().isVisible().get());
    b.pane->show();
    // Showing the pane opens the preview again straight away, with no time advanced.
    EXPECT_TRUE(b.preview().isVisible().get());
}

TEST(AppearancePane, ReduceMotionAndReduceTransparencyReachThePreview) {
    AppearanceBed b;
    EXPECT_FALSE(b.preview().motion().reduceMotion());
    // The bed's own reduceMotion stays false throughout, so the value seen by the preview comes
    // from the simulated accessibility settings. It has to follow in both directions without the
    // pane being rebuilt.
    b.bed.sim.accessibility->set({true, true});
    EXPECT_TRUE(b.preview().motion().reduceMotion());
    b.bed.sim.accessibility->set({false, false});
    EXPECT_FALSE(b.preview().motion().reduceMotion());
}

TEST(AppearancePane, QuickLevelsAreStoredAsTypedAndARefusalShowsUnderTheField) {
    AppearanceBed b;
    DraftField* volume = b.pane->levelsField("volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(b.pane->levelsField("tabs"), nullptr); // a step Knob has no levels
    EXPECT_EQ(volume->field()->text(), "0, 25, 50, 100");
    EXPECT_EQ(volume->field()->accessibleName(), "Volume quick levels");

    // The list is stored in the order typed, 25 before 5, without sorting. Only the field's
    // spacing is tidied, from "25,5" to "25, 5".
    b.type(*volume, "25,5");
    b.bed.sim.scheduler->advance(1);
    EXPECT_EQ(b.bed.state->store().knobs().levels.at("volume"), (std::vector<double>{25, 5}));
    EXPECT_EQ(volume->field()->text(), "25, 5"); // the stored list, formatted
    ASSERT_TRUE(b.file("knobs.json"));
    // The baseline for the refused entry below, which must add no write.
    const int written = b.writes("knobs.json");

    // 500 lies outside 0–100, so the whole list is refused, including its valid 25. The typed text
    // stays for the user to correct, while the store keeps the last accepted list.
    b.type(*volume, "25, 500");
    b.bed.sim.scheduler->advance(1);
    EXPECT_EQ(volume->model().problem(), "Up to eight numbers, 0\u2013100");
    EXPECT_EQ(volume->field()->text(), "25, 500");
    EXPECT_EQ(b.bed.state->store().knobs().levels.at("volume"), (std::vector<double>{25, 5}));
    EXPECT_EQ(b.writes("knobs.json"), written);

    // Typing the levels the field started with clears the problem at once and removes the stored
    // entry. A Knob without an entry in the store is thus one that uses its default levels.
    b.type(*volume, "0, 25, 50, 100");
    EXPECT_FALSE(volume->model().problem());
    EXPECT_EQ(b.bed.state->store().knobs().levels.count("volume"), 0u);
}

} // namespace
} // namespace orvane
