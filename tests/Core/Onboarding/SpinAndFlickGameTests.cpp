/*
 * Checks a timed practice game in which a player meets goals one after another: a run begins at a
 * given second, takes ring outputs one at a time through record, and ends when no goal is left or
 * 45 seconds have passed. Times are plain doubles handed in by the caller, so no test waits on a
 * real clock. Several checks copy the game before a call and compare whole objects afterwards,
 * which proves that a refused output leaves no trace. Order matters: nothing scores before start,
 * and an output counts only against the current goal.
 */
#include "Core/Onboarding/SpinAndFlickGame.hpp"

#include "Core/Knob/Catalog/KnobLibrary.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

using Goal = SpinAndFlickGame::Goal;

// Not zero, so that mixing up elapsed time with absolute time would make the checks fail.
constexpr double kStart = 1000;

// The number at the end has no bearing on scoring; the case table further down scores the same
// action with 77 as well.
RingOutput darkMode() { return RingOutput::action(RingAction::system("darkMode"), 1); }
// The output carries the whole knob, so the game can judge both which knob was set and the value
// it was left at.
RingOutput committed(const char* knob, double value) {
    return RingOutput::knobCommitted(KnobLibrary::knob(knob).withValue(value), 2);
}

TEST(SpinAndFlickGameTests, StandardGoalsAndTheirInstructions) {
    const auto& goals = SpinAndFlickGame::standardGoals();
    ASSERT_EQ(goals.size(), 3u);
    EXPECT_EQ(goals[0].instruction(), "Flick to Dark Mode and click");
    EXPECT_EQ(goals[1].instruction(), "Rest on Volume, then pick 25");
    EXPECT_EQ(goals[2].instruction(), "Scroll or spin Wind-Up Timer to exactly 20 min, then click to set");
    // Targets are cut toward zero in the text, not rounded: 19.9 reads 19, and -3.7 in the next
    // check reads -3.
    EXPECT_EQ(Goal::turn("timer", "Timer", 19.9, "min").instruction(),
              "Scroll or spin Timer to exactly 19 min, then click to set");
    EXPECT_EQ(Goal::pick("volume", "Volume", -3.7).instruction(), "Rest on Volume, then pick -3");
    EXPECT_EQ(Goal::pick("volume", "Volume", 12345).instruction(), "Rest on Volume, then pick 12345");
}

TEST(SpinAndFlickGameTests, BeforeTheStartNothingRunsOrScores) {
    SpinAndFlickGame game;
    const SpinAndFlickGame fresh = game;
    // Covers zero and later times, because without a start the time passed in must have no effect
    // and the full 45 stay.
    for (const double at : {0.0, kStart, kStart + 100}) {
        EXPECT_EQ(game.remaining(at), 45);
        EXPECT_FALSE(game.isOver(at));
    }
    EXPECT_EQ(*game.current(), SpinAndFlickGame::standardGoals()[0]);
    EXPECT_FALSE(game.record(darkMode(), kStart));
    EXPECT_EQ(game, fresh);
}

TEST(SpinAndFlickGameTests, TheClockRunsOutAtExactlyFortyFiveSeconds) {
    SpinAndFlickGame game;
    game.start(kStart);
    struct Case {
        double after;
        double remaining;
        bool over;
    };
    // At 44.5 half a second is left. At 45 the rest is 0 and the run is over, so the end itself no
    // longer belongs to the run. At 60 the rest stays 0 instead of dropping to -15.
    for (const Case& c : std::vector<Case>{{0, 45, false}, {44.5, 0.5, false}, {45, 0, true}, {60, 0, true}}) {
        EXPECT_DOUBLE_EQ(game.remaining(kStart + c.after), c.remaining) << c.after;
        EXPECT_EQ(game.isOver(kStart + c.after), c.over) << c.after;
    }
    // Whatever the start time, the whole duration is left at the start.
    for (const double start : {50.65, 100.1, 1e6 + 0.3}) {
        SpinAndFlickGame later;
        later.start(start);
        EXPECT_EQ(std::ceil(later.remaining(start)), 45) << start;
    }
    // A hit that arrives as the time runs out no longer counts, and changes nothing.
    EXPECT_TRUE(game.record(darkMode(), kStart + 44.9));
    const SpinAndFlickGame beforeTimeUp = game;
    // Volume 25 is the right answer to the second goal, so this refusal can only come from the
    // time.
    EXPECT_FALSE(game.record(committed("volume", 25), kStart + 45));
    EXPECT_EQ(game, beforeTimeUp);
    EXPECT_EQ(game.completed(), 1);
    // Running out of time ends the run but sets no finish time; meeting the last goal does that.
    EXPECT_FALSE(game.finishedAt());
    EXPECT_FALSE(game.isWon());
    EXPECT_TRUE(game.isOver(kStart + 50));
}

// Each output against the standard game with `met` goals already done: whether it scores.
TEST(SpinAndFlickGameTests, EachGoalIsMetOnlyByItsOwnOutputInOrder) {
    // The count in met also fixes the current goal: 0 means Dark Mode, 1 means Volume at 25, 2
    // means the timer at 20.
    struct Case {
        const char* name;
        int met;
        RingOutput output;
        bool hit;
    };
    // A knob value has to lie less than 0.5 from its target. For 25, both 25.4 and 24.6 hit, while
    // 25.5 and 24.5 miss, so rounding halves upward would wrongly let 24.5 in. Pressing the knob
    // at 25 is not enough either; the value must be committed.
    const std::vector<Case> cases{
        {"Dark Mode fired", 0, darkMode(), true},
        {"Dark Mode of another session", 0, RingOutput::action(RingAction::system("darkMode"), 77), true},
        {"another Action", 0, RingOutput::action(RingAction::system("micMute"), 1), false},
        {"the timer's goal out of order", 0, committed("timer", 20), false},
        {"the volume's goal out of order", 0, committed("volume", 25), false},
        {"cancelled", 0, RingOutput::cancelled(1), false},
        {"volume 25", 1, committed("volume", 25), true},
        {"volume 25.4", 1, committed("volume", 25.4), true},
        {"volume 24.6", 1, committed("volume", 24.6), true},
        {"volume 25.5", 1, committed("volume", 25.5), false},
        {"volume 24.5", 1, committed("volume", 24.5), false},
        {"volume 30", 1, committed("volume", 30), false},
        {"volume pressed", 1, RingOutput::knobPressed(KnobLibrary::knob("volume").withValue(25), 1), false},
        {"brightness 25", 1, committed("brightness", 25), false},
        {"Dark Mode again", 1, darkMode(), false},
        {"timer 20", 2, committed("timer", 20), true},
        {"timer 19.6", 2, committed("timer", 19.6), true},
        {"timer 21", 2, committed("timer", 21), false},
        {"volume 20", 2, committed("volume", 20), false},
    };
    // Listed in goal order. No case has more than two goals met beforehand, so the index below
    // stays in range.
    const std::vector<RingOutput> hits{darkMode(), committed("volume", 25)};
    for (const auto& c : cases) {
        SpinAndFlickGame game;
        game.start(kStart);
        // ASSERT stops the test when the setup fails, so a later mismatch can be blamed on the
        // output under test.
        for (int i = 0; i < c.met; ++i) ASSERT_TRUE(game.record(hits[static_cast<std::size_t>(i)], kStart + 1));
        const SpinAndFlickGame before = game;
        EXPECT_EQ(game.record(c.output, kStart + 2), c.hit) << c.name;
        EXPECT_EQ(game.completed(), c.met + (c.hit ? 1 : 0)) << c.name;
        if (!c.hit) {
            EXPECT_EQ(game, before) << c.name << ": a miss costs nothing but time";
        }
    }
}

TEST(SpinAndFlickGameTests, TheLastGoalWinsAndFreezesTheClockUntilARestart) {
    SpinAndFlickGame game;
    game.start(kStart);
    EXPECT_TRUE(game.record(darkMode(), kStart + 5));
    EXPECT_TRUE(game.record(committed("volume", 25), kStart + 12));
    EXPECT_FALSE(game.isWon());
    EXPECT_TRUE(game.record(committed("timer", 20), kStart + 30));
    EXPECT_TRUE(game.isWon());
    EXPECT_EQ(game.finishedAt(), kStart + 30);
    // Null means that no goal is left, so callers must test the pointer before they use it.
    EXPECT_EQ(game.current(), nullptr);
    // Won after 30 s, so 45 - 30 = 15 s stay on the clock, even at 500, where a running clock
    // would give 0. The run is over despite the time left, because a win ends it too.
    for (const double after : {30.0, 40.0, 45.0, 500.0}) {
        EXPECT_EQ(game.remaining(kStart + after), 15) << after;
        EXPECT_TRUE(game.isOver(kStart + after)) << after;
    }
    // Time alone would still allow a hit at 31 s; it is refused because no goal remains.
    EXPECT_FALSE(game.record(darkMode(), kStart + 31));
    EXPECT_EQ(game.completed(), 3);

    // Play again: the same goals from the first, a fresh 45 s.
    game.start(kStart + 600);
    EXPECT_EQ(game.completed(), 0);
    EXPECT_FALSE(game.finishedAt());
    EXPECT_EQ(game.startedAt(), kStart + 600);
    EXPECT_EQ(game.goals(), SpinAndFlickGame::standardGoals());
    // Ten seconds into the second run, 35 are left. A finish time carried over from the first run
    // would have frozen the clock.
    EXPECT_EQ(game.remaining(kStart + 610), 35);
    EXPECT_FALSE(game.isOver(kStart + 610));
    EXPECT_TRUE(game.record(darkMode(), kStart + 611));
}

TEST(SpinAndFlickGameTests, APostponedRunKeepsTheTimeItHadLeftAndOnlyARunUnderWayMoves) {
    SpinAndFlickGame game;
    game.postpone(100);
    EXPECT_FALSE(game.startedAt()) << "nothing to move before a start";
    game.start(kStart);
    // Moves the start to kStart + 100. At kStart + 110 only 10 s are used up, and kStart + 140 is
    // 40 s into the run, although it lies past the old end at kStart + 45.
    game.postpone(100);
    EXPECT_EQ(game.remaining(kStart + 110), 35);
    EXPECT_TRUE(game.record(darkMode(), kStart + 140)) << "still scoring where the clock alone would have run out";
    EXPECT_TRUE(game.record(committed("volume", 25), kStart + 141));
    EXPECT_TRUE(game.record(committed("timer", 20), kStart + 142));
    const SpinAndFlickGame won = game;
    // The run finished 42 s after its moved start, which leaves 3 s. Moving the start again but
    // not the finish would change that frozen rest.
    game.postpone(100);
    EXPECT_EQ(game, won) << "a finished run stays as it was";
}

TEST(SpinAndFlickGameTests, AGameWithoutGoalsIsWonFromTheStart) {
    // An empty list has no goal left from the outset, so the game is won without a start. It must
    // still accept start and refuse outputs without reading into the empty list.
    SpinAndFlickGame game(std::vector<SpinAndFlickGame::Goal>{});
    EXPECT_TRUE(game.isWon());
    EXPECT_TRUE(game.isOver(0));
    EXPECT_EQ(game.current(), nullptr);
    game.start(kStart);
    EXPECT_FALSE(game.record(darkMode(), kStart + 1));
}

} // namespace
} // namespace orvane
