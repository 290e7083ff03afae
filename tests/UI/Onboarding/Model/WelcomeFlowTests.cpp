/*
 * Checks the order of the welcome steps, the footer each one offers and the effects a flow sets
 * off, without any window. Each test builds a FlowBed at a chosen step, drives its flow through
 * perform, go, move or advance, and then compares the flow's state and the bed's log. The log
 * holds the effects as text in the order they ran, so one comparison covers which effects ran, how
 * often and in what order.
 */
#include "UI/Onboarding/Model/WelcomeFlow.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

using Step = WelcomeStep;

// A flow at a step, with every effect written into one log.
struct FlowBed {
    // The step callback asks the flow for its step when it runs, not when it is made, so the log
    // shows the step the flow reports at that moment. The callbacks hold this bed's address, so a
    // bed must stay where it was built.
    explicit FlowBed(Step first)
        : flow(first, {[this] { log.push_back(std::string("step ") + std::string(rawValue(flow.step()))); },
                       [this] { log.push_back("detent"); }, [this] { log.push_back("complete"); },
                       [this] { log.push_back("close"); }, [this] { log.push_back("openSettings"); }}) {}

    // Declared before the flow so that it is built first and destroyed last: the flow's callbacks
    // write into it.
    std::vector<std::string> log;
    WelcomeFlow flow;
};

// Joins title and prominence into one string, so that a single vector comparison checks the
// buttons' number, order, wording and weight.
std::vector<std::string> titles(const std::vector<WelcomeFooterButton>& buttons) {
    std::vector<std::string> shown;
    for (const auto& button : buttons) shown.push_back(button.title + (button.prominent ? " (prominent)" : ""));
    return shown;
}

TEST(WelcomeFlow, EveryStepsFooterLeadsWhereItSays) {
    struct Case {
        Step step;
        bool back;
        std::vector<std::string> buttons;
        // Where each button leads, in the buttons' order; none for a button that stays on the step.
        std::vector<std::optional<Step>> leads;
        // None where back must change nothing, which is the case on the first step.
        std::optional<Step> afterBack;
    };
    const std::vector<Case> cases{
        {Step::welcome, false, {"Skip to Practice", "Start Spin & Flick (prominent)"}, {Step::practice, Step::game},
         std::nullopt},
        {Step::game, true, {"Skip to Practice", "Continue"}, {Step::practice, Step::practice}, Step::welcome},
        {Step::practice, true, {"Continue (prominent)"}, {Step::accessibility}, Step::game},
        {Step::accessibility, true, {"Continue (prominent)"}, {Step::firstTask}, Step::practice},
        {Step::firstTask, true, {"Continue (prominent)"}, {Step::trigger}, Step::accessibility},
        {Step::trigger, true, {"Continue (prominent)"}, {Step::tour}, Step::firstTask},
        {Step::tour, true, {"Open Ring Editor", "Finish (prominent)"}, {std::nullopt, std::nullopt}, Step::trigger},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.step)));
        const FlowBed shown(c.step);
        EXPECT_EQ(shown.flow.showsBack(), c.back);
        EXPECT_EQ(titles(shown.flow.footerButtons()), c.buttons);
        // The last button answers Return on every step.
        EXPECT_TRUE(shown.flow.footerButtons().back().isDefault);
        // Return and a click on the last button must come to the same action, even where that
        // button is not prominent, as with Continue on an unfinished game step.
        EXPECT_EQ(shown.flow.defaultAction(), shown.flow.footerButtons().back().action);

        // Each button gets a bed of its own, because performing an action may leave the step whose
        // buttons are being tried.
        for (std::size_t i = 0; i < c.leads.size(); ++i) {
            FlowBed bed(c.step);
            bed.flow.perform(bed.flow.footerButtons()[i].action);
            EXPECT_EQ(bed.flow.step(), c.leads[i].value_or(c.step)) << "button " << i;
            if (c.leads[i]) {
                EXPECT_TRUE(bed.flow.isForward());
            }
        }
        FlowBed back(c.step);
        // Back is performed even on the welcome step, which shows no back button: the flow itself
        // has to ignore it there and leave the log empty.
        back.flow.perform(WelcomeAction::back);
        EXPECT_EQ(back.flow.step(), c.afterBack.value_or(c.step));
        if (c.afterBack) {
            EXPECT_FALSE(back.flow.isForward());
            // The step effect comes before the detent, and each runs once for a move.
            EXPECT_EQ(back.log, (std::vector<std::string>{"step " + std::string(rawValue(*c.afterBack)), "detent"}));
        } else {
            EXPECT_TRUE(back.log.empty());
        }
    }
}

TEST(WelcomeFlow, TheGameStepsFooterTurnsToOneProminentContinueOnceTheGameIsWon) {
    FlowBed bed(Step::game);
    bed.flow.gameWon();
    EXPECT_TRUE(bed.flow.gameFinished());
    EXPECT_EQ(titles(bed.flow.footerButtons()), std::vector<std::string>{"Continue (prominent)"});
    EXPECT_EQ(bed.flow.defaultAction(), WelcomeAction::continueFlow);

    // Going back and forth keeps the win for the flow's life.
    bed.flow.perform(WelcomeAction::back);
    // Back led to the welcome step, and startGame returns from there to the game step with the win
    // still counted.
    bed.flow.perform(WelcomeAction::startGame);
    EXPECT_EQ(titles(bed.flow.footerButtons()), std::vector<std::string>{"Continue (prominent)"});
}

// Covers both ends: -1 from position 0 and +1 from position 6. An ignored move must run no effect
// either, so the logs stay empty.
TEST(WelcomeFlow, GoingToTheShownStepOrPastEitherEndDoesNothing) {
    FlowBed first(Step::welcome);
    first.flow.go(Step::welcome);
    first.flow.move(-1);
    EXPECT_EQ(first.flow.step(), Step::welcome);
    FlowBed last(Step::tour);
    last.flow.move(+1);
    EXPECT_EQ(last.flow.step(), Step::tour);
    EXPECT_TRUE(first.log.empty());
    EXPECT_TRUE(last.log.empty());
}

TEST(WelcomeFlow, ThePillsOfEarlierStepsTakeTheUserBackFromTheLeft) {
    FlowBed bed(Step::firstTask);
    // Positions count from 0 and the label from 1: firstTask is at position 4 and reads as step 5.
    EXPECT_EQ(bed.flow.progressLabel(), "Step 5 of 7");
    for (int position = 0; position < WelcomeFlow::stepCount; ++position) {
        const Step step = *WelcomeFlow::stepAt(position);
        // Positions 0 to 3 can be chosen; the current pill at 4 and the later ones at 5 and 6
        // cannot.
        EXPECT_EQ(bed.flow.isPillEnabled(step), position < 4) << position;
    }
    EXPECT_EQ(bed.flow.pill(Step::firstTask), WelcomeFlow::Pill::current);
    EXPECT_EQ(bed.flow.pill(Step::tour), WelcomeFlow::Pill::later);

    // go may jump over steps: from position 4 straight to 1, which counts as backward.
    bed.flow.go(Step::game);
    EXPECT_EQ(bed.flow.step(), Step::game);
    EXPECT_FALSE(bed.flow.isForward());
    EXPECT_EQ(bed.flow.progressLabel(), "Step 2 of 7");
    // Positions outside 0 to 6 give an empty optional, so a caller has to check before it
    // dereferences.
    EXPECT_FALSE(WelcomeFlow::stepAt(7));
    EXPECT_FALSE(WelcomeFlow::stepAt(-1));
}

TEST(WelcomeFlow, FinishCompletesAndClosesOnceAndOpenRingEditorDoesNeither) {
    FlowBed bed(Step::tour);
    bed.flow.perform(WelcomeAction::openRingEditor);
    EXPECT_EQ(bed.log, std::vector<std::string>{"openSettings"});
    EXPECT_FALSE(bed.flow.isCompleted());

    // The first finish completes the flow; the second one and the advance after it must add
    // nothing to the log.
    bed.flow.perform(WelcomeAction::finish);
    bed.flow.perform(WelcomeAction::finish);
    bed.flow.advance();
    EXPECT_EQ(bed.log, (std::vector<std::string>{"openSettings", "complete", "close"}));
    EXPECT_TRUE(bed.flow.isCompleted());
    EXPECT_EQ(bed.flow.step(), Step::tour);
}

TEST(WelcomeFlow, WalkingTheWholeFlowWithReturnEndsIt) {
    FlowBed bed(Step::welcome);
    // Six presses move from position 0 to 6, each logging a step and a detent, and the seventh
    // finishes: 12 entries, then complete and close.
    for (int press = 0; press < 7; ++press) bed.flow.perform(bed.flow.defaultAction());
    EXPECT_EQ(bed.log, (std::vector<std::string>{"step game", "detent", "step practice", "detent",
                                                 "step accessibility", "detent", "step firstTask", "detent",
                                                 "step trigger", "detent", "step tour", "detent", "complete",
                                                 "close"}));
}

} // namespace
} // namespace orvane
