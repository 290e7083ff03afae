/*
 * Checks the trigger, first task and accessibility pages of the welcome window against the
 * application state on the simulated desktop. Each test opens a WelcomeViewBed at a step, changes
 * something through the page's own controls or directly in the state, and then looks at the other
 * side: settings written, texts shown, goals met or haptic taps made. Permission changes reach the
 * pages only after a re-read, through refreshPermissions or a Check Again button. Motions and page
 * changes need w.run, which moves the simulated clock and refreshes the frame clocks.
 */
#include "UI/Onboarding/AccessibilityStep.hpp"
#include "UI/Onboarding/FirstTaskStep.hpp"
#include "UI/Onboarding/TriggerStep.hpp"
#include "UI/Onboarding/View/WelcomeViewBed.hpp"
#include "UI/Settings/Kit/KeyChordRecorder.hpp"
#include "UI/Settings/Kit/KitSwitch.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/Kit/SettingsRow.hpp"
#include "UI/Settings/Kit/SettingsToggle.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

namespace orvane {
namespace {

using test::WelcomeViewBed;
using Goal = FirstTaskGoals::Goal;

// Gives the page shown at the time of the call as its concrete type. The view owns the page and
// shows another one after a step change, so the reference has to be fetched again then.
template <class Page>
Page& pageOf(WelcomeViewBed& w) {
    auto* page = dynamic_cast<Page*>(w.view->page());
    EXPECT_NE(page, nullptr);
    return *page;
}

TEST(TriggerStep, EveryControlWritesTheSettingsAtOnceAndFollowsChangesMadeElsewhere) {
    WelcomeViewBed w(WelcomeStep::trigger);
    auto& page = pageOf<TriggerStep>(w);
    AppState& state = *w.bed.state;

    std::vector<std::string> triggers;
    // The order is checked as well as the wording, because the menu is driven by index below:
    // entry 5 is Alt.
    for (int i = 0; i < page.triggerMenu().count(); ++i) triggers.push_back(page.triggerMenu().itemText(i).toStdString());
    EXPECT_EQ(triggers, (std::vector<std::string>{"Right Ctrl", "Right Super", "Right Alt", "Ctrl+Alt", "Ctrl+Super",
                                                  "Alt"}));
    EXPECT_EQ(page.triggerRow().statusLine().text(),
              "Held alone, Right Ctrl opens the Ring; shortcuts typed with it still reach the app");
    // Emitting activated stands for the user's pick, and the setting must have changed by the next
    // line, with no button to confirm it.
    Q_EMIT page.triggerMenu().activated(5);
    EXPECT_EQ(state.settings().triggerModifier, TriggerModifier::option);
    EXPECT_EQ(page.triggerRow().statusLine().text(),
              "Hold Alt and turn the wheel to open the Ring;"
              " held alone it opens nothing (Right Ctrl does, once chosen)")
        << "held alone, Alt opens nothing";
    // The modifier stays Alt and only the wheel setting changes, yet the status line has to
    // follow: its text depends on both.
    state.setModifierScrollEnabled(false);
    EXPECT_EQ(page.triggerRow().statusLine().text(),
              "Alt opens the Ring only with the wheel, now off;"
              " held alone it opens nothing (Right Ctrl does, once chosen)");
    state.setModifierScrollEnabled(true);
    Q_EMIT page.mouseMenu().activated(2);
    EXPECT_EQ(state.settings().ringMouseButton, RingMouseButton::back);
    // Compared with the value before the click, so the check holds whichever way the switch
    // starts.
    const bool cornerThumb = state.settings().cornerThumbSpinEnabled;
    page.cornerThumb().toggle()->click();
    EXPECT_EQ(state.settings().cornerThumbSpinEnabled, !cornerThumb);

    OrvaneSettings withHotkey = state.settings();
    // Set through the state and not through the recorder, so the page has to pick up a hot key it
    // did not record itself.
    withHotkey.hotkey = KeyChord{40, {8 | 4}};
    state.setSettings(withHotkey);
    EXPECT_NE(page.hotkey().recordButton()->text(), "None");
    state.setTriggerModifier(TriggerModifier::rightCommand);
    EXPECT_EQ(page.triggerMenu().currentText(), "Right Super") << "a change made elsewhere shows at once";

    // The recorder's clear button removes the hot key.
    for (auto* button : page.hotkey().findChildren<QPushButton*>()) {
        // The clear button is found as the visible push button that is not the record button.
        if (button != page.hotkey().recordButton() && button->isVisible()) button->click();
    }
    EXPECT_FALSE(state.settings().hotkey);
    EXPECT_EQ(page.hotkey().recordButton()->text(), "None");
}

TEST(FirstTaskStep, OnlyOutputsAfterThePageAppearedCheckTheGoalsOnceEachWithOneDetent) {
    WelcomeViewBed w(WelcomeStep::accessibility);
    ASSERT_NE(w.bed.triggers, nullptr);
    // Fired before the page appeared: not the user's try here.
    w.bed.triggers->onOutput(RingOutput::action(RingAction::system("darkMode"), 1));
    // Moves from the accessibility step to the first task page, so the output above came before
    // this page was shown.
    w.view->flow().advance();
    w.run(1);
    auto& page = pageOf<FirstTaskStep>(w);
    EXPECT_FALSE(page.row(Goal::firedAction).isMet());
    EXPECT_EQ(page.row(Goal::firedAction).accessibleDescription(), "Not done yet");
    // The wording names the current trigger key, and the goal rows are rewritten when that key
    // changes, as checked further down.
    EXPECT_EQ(page.row(Goal::firedAction).title(), "Hold Right Ctrl, flick toward Dark Mode, and let go.");

    // The step change has tapped as well, so taps are counted from here and not from zero.
    const std::size_t taps = w.bed.sim.haptics->taps().size();
    w.bed.triggers->onOutput(RingOutput::action(RingAction::system("darkMode"), 2));
    EXPECT_TRUE(page.row(Goal::firedAction).isMet());
    EXPECT_EQ(page.row(Goal::firedAction).accessibleDescription(), "Done");
    EXPECT_EQ(w.bed.sim.haptics->taps().size(), taps + 1);
    // The haptic driver drops detents that come too close together. A second passes first, so that
    // a missing tap shows the goal is already met and not merely that the driver held it back.
    w.bed.sim.clock->advance(1);
    w.bed.triggers->onOutput(RingOutput::action(RingAction::system("darkMode"), 3));
    // A cancelled output meets neither goal and gives no tap.
    w.bed.triggers->onOutput(RingOutput::cancelled(4));
    EXPECT_EQ(w.bed.sim.haptics->taps().size(), taps + 1) << "switching back ticks no more";
    EXPECT_FALSE(page.row(Goal::setKnob).isMet());
    // Setting a knob meets only its own goal; the fired action above left this one open.
    w.bed.triggers->onOutput(RingOutput::knobCommitted(RingKnob("volume", "%", 35, {0, 100}, 1), 5));
    EXPECT_TRUE(page.row(Goal::setKnob).isMet());

    w.bed.state->setTriggerModifier(TriggerModifier::controlOption);
    EXPECT_EQ(page.row(Goal::setKnob).title(), "Hold Ctrl+Alt, point at Volume and scroll, then let go.");
    w.run(1);
    w.save("welcome-firstTask-done");

    // Another visit starts with both goals open.
    w.view->flow().move(+1);
    // Leaves the page and returns to it, so the row has to be looked up again on the page now
    // shown.
    w.view->flow().move(-1);
    w.run(1);
    EXPECT_FALSE(pageOf<FirstTaskStep>(w).row(Goal::firedAction).isMet());
}

// The line between the two goals is the fainter one of rows in a card: white at 7 % in the dark scheme, black at
// 6.5 % in the light one, over the card.
TEST(FirstTaskStep, TheGoalsArePartedByTheFaintLineOfRowsInACard) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        WelcomeViewBed w(WelcomeStep::firstTask, dark);
        w.run(1);
        auto& page = pageOf<FirstTaskStep>(w);
        // The line closes the first goal's row.
        const FirstTaskGoalRow& row = page.row(Goal::firedAction);
        const QImage picture = w.window.grab().toImage();
        // The middle of the row's lowest pixel line, in the window's coordinates, because the
        // picture is of the whole window.
        const QPoint at = row.mapTo(&w.window, QPoint(row.width() / 2, row.height() - 1));
        // Three pixels higher lies the bare card, which serves as the colour beneath the line.
        const QColor card = picture.pixelColor(at - QPoint(0, 3));
        const QColor drawn = picture.pixelColor(at);
        const double alpha = dark ? 0.07 : 0.065;
        // The line is white in the dark scheme and black in the light one, laid over the card
        // channel by channel. A dark channel of 40 becomes 40 + (255 - 40) × 0.07 = 55.05, and a
        // light one of 200 becomes 200 - 200 × 0.065 = 187.
        const int over = dark ? 255 : 0;
        for (const auto& [under, got] : {std::pair{card.red(), drawn.red()}, std::pair{card.green(), drawn.green()},
                                         std::pair{card.blue(), drawn.blue()}}) {
            // The margin of just over 1 allows for rounding to whole colour levels.
            EXPECT_NEAR(got, under + (over - under) * alpha, 1.01) << drawn.name().toStdString();
        }
    }
}

// Several reasons can hold at once but the page shows one card. The missing permission comes
// before the paused switch, so the test sets both and then clears them in that order.
TEST(FirstTaskStep, TheStatusCardFollowsAccessibilityThePausedSwitchAndTheWheel) {
    WelcomeViewBed w(WelcomeStep::firstTask);
    auto& page = pageOf<FirstTaskStep>(w);
    EXPECT_EQ(page.statusCard(), FirstTaskGoals::StatusCard::none);

    w.bed.state->setMasterEnabled(false);
    w.bed.sim.eventTaps->setAccessibilityTrusted(false);
    w.bed.state->refreshPermissions(false);
    EXPECT_EQ(page.statusCard(), FirstTaskGoals::StatusCard::allowAccessibility) << "even while paused";
    // A step back grants nothing on this desktop: the card says what is missing here and what to do, and reads the
    // permission anew.
    std::vector<std::string> shown;
    for (auto* label : page.statusCardView()->findChildren<QLabel*>()) shown.push_back(label->text().toStdString());
    // The expected words come from the same card rules the application uses, fed with the facts of
    // an X11 session, so the test need not repeat them.
    const PermissionCard missing = PermissionCards::accessibility({PermissionFacts::Session::x11, false, false, {}});
    EXPECT_THAT(shown, ::testing::Contains(missing.remedy));
    PillButton* check = page.statusCardView()->findChild<PillButton*>();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), "Check Again");
    w.run(0.1);
    w.save("welcome-firstTask-noAccessibility");

    w.bed.sim.eventTaps->setAccessibilityTrusted(true);
    // Makes the page read the permission again. The master switch is still off, so the paused card
    // takes over instead of the cards ending here.
    check->click();
    EXPECT_EQ(page.statusCard(), FirstTaskGoals::StatusCard::paused);
    // The card holds the bare switch, and its parent is the toggle that the click goes through.
    auto* paused = dynamic_cast<SettingsToggle*>(page.statusCardView()->findChild<KitSwitch*>()->parentWidget());
    ASSERT_NE(paused, nullptr);
    w.run(0.1);
    w.save("welcome-firstTask-paused");
    // Turning the switch on in the card writes the master setting itself, which in turn removes
    // the card.
    paused->toggle()->click();
    EXPECT_TRUE(w.bed.state->settings().masterEnabled);
    EXPECT_EQ(page.statusCard(), FirstTaskGoals::StatusCard::none);

    // A trigger key that needs the wheel, with the wheel off, opens nothing by itself: the card says so.
    OrvaneSettings settings = w.bed.state->settings();
    // Both values change in one setSettings call, since only the two together bring up the card.
    settings.triggerModifier = TriggerModifier::rightOption;
    settings.modifierScrollEnabled = false;
    w.bed.state->setSettings(settings);
    EXPECT_EQ(page.statusCard(), FirstTaskGoals::StatusCard::wheelOff);
    w.run(0.1);
    w.save("welcome-firstTask-wheelOff");
    w.bed.state->setModifierScrollEnabled(true);
    EXPECT_EQ(page.statusCard(), FirstTaskGoals::StatusCard::none);
}

TEST(AccessibilityStep, ShowsTheDesktopsMeaningOfTheMissingPermissionAndCheckAgainReadsItAnew) {
    WelcomeViewBed w(WelcomeStep::accessibility);
    w.bed.sim.eventTaps->setAccessibilityTrusted(false);
    w.bed.state->refreshPermissions(false);
    w.run(0.1);
    auto& page = pageOf<AccessibilityStep>(w);
    // Collects the labels afresh on each call, because the card's content changes when the
    // permission does.
    const auto texts = [&] {
        std::vector<std::string> shown;
        for (auto* label : page.statusCard()->findChildren<QLabel*>()) shown.push_back(label->text().toStdString());
        return shown;
    };
    const PermissionCard missing = PermissionCards::accessibility({PermissionFacts::Session::x11, false, false, {}});
    EXPECT_THAT(texts(), ::testing::IsSupersetOf({missing.title, missing.status, missing.remedy}));
    w.save("welcome-accessibility-missing");

    PillButton* check = nullptr;
    // Picked by its text, as the card may hold other pill buttons.
    for (auto* button : page.statusCard()->findChildren<PillButton*>()) {
        if (button->text() == "Check Again") check = button;
    }
    ASSERT_NE(check, nullptr);
    // The permission is still missing, so this reading must leave the card as it was.
    check->click();
    EXPECT_THAT(texts(), ::testing::Contains(missing.status)) << "still missing: nothing changes";

    w.bed.sim.eventTaps->setAccessibilityTrusted(true);
    check->click();
    // No frame has run since the click, so the entrance still stands at its start; after a second
    // of frames it has reached 1.
    EXPECT_EQ(page.entrance(), 0) << "the allowed card comes in";
    w.run(1);
    EXPECT_EQ(page.entrance(), 1);
    EXPECT_THAT(texts(), ::testing::IsSupersetOf({"Accessibility allowed", "Allowed"}));
    w.save("welcome-accessibility-allowed");
}

} // namespace
} // namespace orvane
