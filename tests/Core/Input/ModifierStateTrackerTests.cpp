/*
 * Replays keyboard flag changes through a fresh ModifierStateTracker and checks which trigger it
 * then considers held. A table supplies the event sequences, and one parameterised test feeds each
 * sequence in order and compares the final answer. A separate test covers the second way in,
 * syncWithEventFlags, which takes flags without a key code and can release keys but not press
 * them.
 */
#include "Core/Input/ModifierStateTracker.hpp"

#include "Platform/EventTap.hpp"
#include "Platform/ModifierKeyCodes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

using namespace event_flags;
namespace keys = modifier_key_codes;

struct FlagsStep {
    std::int64_t keyCode;
    std::uint64_t flags;
};

// The order of steps matters, because the tracker carries state from one event to the next. The
// list must not be empty: the test reads its last element.
struct TriggerCase {
    std::string name;
    TriggerModifier trigger;
    std::vector<FlagsStep> steps;
    bool activeAfter;
};

// Each case replays the flags-changed events a keyboard sends, then asks whether the trigger is held.
const std::vector<TriggerCase>& triggerCases() {
    // A local static is built on the first call, so the table is complete when the suite is
    // instantiated during static initialisation. Several rows differ only in history: right
    // Command's key code with the plain command flag means pressed on a fresh tracker, but
    // released once the device bit had been seen and is now missing. The combinations also differ
    // in strictness: controlOption tolerates an extra Command, while option alone is spoiled by
    // Command or Control but not by Shift.
    static const std::vector<TriggerCase> cases = {
        {"FnByFnKeyCode", TriggerModifier::fn, {{keys::fn, secondaryFn}}, true},
        {"FnByGlobeKeyCode", TriggerModifier::fn, {{keys::globe, secondaryFn}}, true},
        {"FnReleased", TriggerModifier::fn, {{keys::fn, secondaryFn}, {keys::fn, 0}}, false},
        {"FnKeyWithoutFlagClears", TriggerModifier::fn, {{keys::globe, secondaryFn}, {keys::fn, 0}}, false},
        // Arrow keys carry the Fn flag without the Fn key being down.
        {"FnFlagFromOtherKeyOnly", TriggerModifier::fn, {{keys::shift, secondaryFn}}, false},
        {"FnKeptWhileOtherModifierChanges", TriggerModifier::fn,
         {{keys::fn, secondaryFn}, {keys::shift, secondaryFn | shift}}, true},
        {"FnLostWhenOtherKeyDropsFlag", TriggerModifier::fn, {{keys::fn, secondaryFn}, {keys::shift, shift}}, false},

        {"RightCommandByDeviceBit", TriggerModifier::rightCommand, {{keys::rightCommand, command | rightCommandDevice}},
         true},
        {"RightCommandByKeyCodeAlone", TriggerModifier::rightCommand, {{keys::rightCommand, command}}, true},
        {"LeftCommandIsNotRight", TriggerModifier::rightCommand, {{keys::command, command}}, false},
        {"RightCommandReleasedWhileLeftHeld", TriggerModifier::rightCommand,
         {{keys::rightCommand, command | rightCommandDevice},
          {keys::command, command | rightCommandDevice},
          {keys::rightCommand, command}},
         false},
        {"RightCommandReleased", TriggerModifier::rightCommand,
         {{keys::rightCommand, command | rightCommandDevice}, {keys::rightCommand, 0}}, false},

        {"RightOptionByDeviceBit", TriggerModifier::rightOption, {{keys::rightOption, option | rightOptionDevice}},
         true},
        {"RightOptionKeptWhenLeftOptionJoins", TriggerModifier::rightOption,
         {{keys::rightOption, option | rightOptionDevice}, {keys::option, option | rightOptionDevice}}, true},
        {"RightOptionReleasedWhileLeftHeld", TriggerModifier::rightOption,
         {{keys::rightOption, option | rightOptionDevice},
          {keys::option, option | rightOptionDevice},
          {keys::rightOption, option}},
         false},
        {"LeftOptionIsNotRight", TriggerModifier::rightOption, {{keys::option, option}}, false},
        {"RightOptionByKeyCodeAlone", TriggerModifier::rightOption, {{keys::rightOption, option}}, true},

        {"ControlOption", TriggerModifier::controlOption, {{keys::control, control}, {keys::option, control | option}},
         true},
        {"ControlOptionWithCommandToo", TriggerModifier::controlOption,
         {{keys::control, control}, {keys::option, control | option}, {keys::command, control | option | command}},
         true},
        {"ControlAloneIsNotControlOption", TriggerModifier::controlOption, {{keys::control, control}}, false},
        {"ControlCommand", TriggerModifier::controlCommand,
         {{keys::command, command}, {keys::control, command | control}}, true},
        {"CommandAloneIsNotControlCommand", TriggerModifier::controlCommand, {{keys::command, command}}, false},

        {"OptionAlone", TriggerModifier::option, {{keys::option, option}}, true},
        {"RightOptionCountsAsOption", TriggerModifier::option, {{keys::rightOption, option | rightOptionDevice}},
         true},
        {"OptionWithCommand", TriggerModifier::option, {{keys::option, option}, {keys::command, option | command}},
         false},
        {"OptionWithControl", TriggerModifier::option, {{keys::option, option}, {keys::control, option | control}},
         false},
        {"OptionWithShift", TriggerModifier::option, {{keys::option, option}, {keys::shift, option | shift}}, true},
    };
    return cases;
}

class TriggerFlagSequence : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerFlagSequence, TellsWhetherTheTriggerIsHeld) {
    const auto& c = GetParam();
    ModifierStateTracker tracker;
    for (const auto& step : c.steps) tracker.handleFlagsChanged(step.keyCode, step.flags);
    EXPECT_EQ(tracker.isActive(c.trigger), c.activeAfter);
    // The raw flags of the last event are kept as they came, whatever the tracker concluded about
    // the trigger.
    EXPECT_EQ(tracker.latestFlags, c.steps.back().flags);
}

// The row's name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(EveryTrigger, TriggerFlagSequence, ::testing::ValuesIn(triggerCases()),
                         [](const auto& info) { return info.param.name; });

TEST(ModifierStateTracker, OtherEventsReleaseKeysWhoseFlagIsGone) {
    ModifierStateTracker tracker;
    tracker.handleFlagsChanged(keys::fn, secondaryFn);
    tracker.handleFlagsChanged(keys::rightCommand, secondaryFn | command | rightCommandDevice);
    tracker.handleFlagsChanged(keys::rightOption, secondaryFn | command | rightCommandDevice | option |
                                                      rightOptionDevice);

    // A key event still carrying Command and Option, but no Fn: the Fn key went up unseen.
    tracker.syncWithEventFlags(command | option);
    // Only Fn lost its flag. The plain command and option flags are enough to keep the right-hand
    // keys down here, although the event carries neither device bit.
    EXPECT_FALSE(tracker.isPhysicalFnDown);
    EXPECT_TRUE(tracker.isRightCommandDown);
    EXPECT_TRUE(tracker.isRightOptionDown);

    // Flags that come back do not bring a released key back.
    tracker.syncWithEventFlags(secondaryFn);
    // The returning Fn flag comes without a key code, so it is no proof that the Fn key is down.
    // The same event lacks Command and Option, which releases both right-hand keys.
    EXPECT_FALSE(tracker.isActive(TriggerModifier::fn));
    EXPECT_FALSE(tracker.isRightCommandDown);
    EXPECT_FALSE(tracker.isRightOptionDown);
    EXPECT_EQ(tracker.latestFlags, secondaryFn);

    tracker.reset();
    // The tracker still holds secondaryFn in latestFlags at this point, so reset has something to
    // clear.
    EXPECT_EQ(tracker, ModifierStateTracker{});
}

} // namespace
} // namespace orvane
