/*
 * Runs a GlobalEventTap against the simulated platform: events go in through sim.eventTaps, and
 * the tests read the verdict for each one and the vectors that the handlers passed to start fill.
 * Two taps are watched. The key tap is enabled while monitoring works, and the pointer tap only
 * while it has a job, which is a held trigger with modifier scrolling on or a trackpad spin.
 * Nothing is installed before start, reported times come from sim.clock unless an event brings its
 * own, and a tap the system switched off returns when sim.scheduler runs its due work or on a
 * refresh.
 */
#include "Core/Input/GlobalEventTap.hpp"

#include "Core/Actions/SyntheticInput.hpp"
#include "Core/Models/EnumCases.hpp"
#include "Platform/ModifierKeyCodes.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace orvane {
namespace {

using namespace event_flags;
namespace keys = modifier_key_codes;
using sim::continuousScroll;
using sim::flagsChanged;
using sim::keyDown;
using sim::pointerMoved;
using sim::wheelScroll;

// Zero is a real key code here, so it must not be taken for "no key".
constexpr std::int64_t keyA = 0;

class GlobalEventTapTest : public ::testing::Test {
protected:
    void start() {
        // The handlers only append to the fixture's vectors, so a test can check the number and
        // order of calls as well as their values.
        tap.start([this](bool active, double at) { modifierChanges.emplace_back(active, at); },
                  [this](const ScrollWheelSample& sample) { samples.push_back(sample); },
                  [this](double at) { typingKeys.push_back(at); });
    }
    // The verdict tells whether the event goes on to other programs (pass) or stops here
    // (swallow).
    TapVerdict post(const InputEvent& event) { return sim.eventTaps->post(event); }
    // An empty optional equals neither true nor false, so comparing with false checks for a tap
    // that is there but switched off, not for one that is absent. Mouse movement stands for the
    // whole pointer tap, which takes scrolls and drags too.
    std::optional<bool> pointerTapEnabled() const { return sim.eventTaps->isTapEnabled(InputEventType::mouseMoved); }
    std::optional<bool> keyTapEnabled() const { return sim.eventTaps->isTapEnabled(InputEventType::keyDown); }
    void holdFn() { post(flagsChanged(keys::fn, secondaryFn)); }

    // Must stay above `tap`: members are built in this order and destroyed in reverse, so the
    // platform parts exist before the tap receives them.
    sim::SimPlatform sim;
    GlobalEventTap tap{sim.eventTaps, sim.clock, sim.scheduler};
    std::vector<std::pair<bool, double>> modifierChanges;
    std::vector<ScrollWheelSample> samples;
    std::vector<double> typingKeys;
};

TEST_F(GlobalEventTapTest, TapsFollowTheWishToMonitorAndTheAccessibilityPermission) {
    EXPECT_FALSE(tap.refreshEventTapPermissionState()) << "nothing is installed before start";
    EXPECT_EQ(sim.eventTaps->tapCount(), 0u);

    sim.eventTaps->setAccessibilityTrusted(false);
    start();
    // The wish is recorded even though no tap could be installed, so the refresh further down can
    // finish the job without a second start.
    EXPECT_TRUE(tap.monitoringPolicy().wantsMonitoring);
    EXPECT_FALSE(tap.isHardwareEventTapActive());
    EXPECT_FALSE(tap.canMonitorGlobalGestures());
    EXPECT_EQ(sim.eventTaps->tapCount(), 0u);
    EXPECT_EQ(sim.eventTaps->accessibilityPromptCount(), 0) << "the tap never prompts by itself";

    sim.eventTaps->setAccessibilityTrusted(true);
    EXPECT_TRUE(tap.refreshEventTapPermissionState());
    EXPECT_TRUE(tap.canMonitorGlobalGestures());
    EXPECT_EQ(keyTapEnabled(), true);
    EXPECT_EQ(pointerTapEnabled(), false) << "the pointer tap waits for a job";
    EXPECT_TRUE(tap.refreshEventTapPermissionState());
    EXPECT_EQ(sim.eventTaps->tapCount(), 2u) << "a refresh keeps working taps";

    // Losing the permission removes the taps but not the wish, so granting it again followed by a
    // refresh is enough to bring them back.
    sim.eventTaps->setAccessibilityTrusted(false);
    EXPECT_FALSE(tap.refreshEventTapPermissionState());
    EXPECT_FALSE(tap.isHardwareEventTapActive());
    EXPECT_EQ(sim.eventTaps->tapCount(), 0u);

    sim.eventTaps->setAccessibilityTrusted(true);
    EXPECT_TRUE(tap.refreshEventTapPermissionState());
    tap.stop();
    EXPECT_FALSE(tap.monitoringPolicy().wantsMonitoring);
    EXPECT_FALSE(tap.canMonitorGlobalGestures());
    EXPECT_EQ(sim.eventTaps->tapCount(), 0u);
    // The permission is still granted here; after stop the missing wish alone keeps the taps away.
    EXPECT_FALSE(tap.refreshEventTapPermissionState());
}

TEST_F(GlobalEventTapTest, RefusedOrWithdrawnTapsLeaveNothingHalfInstalled) {
    sim.eventTaps->failTapCreation(InputEventType::scrollWheel);
    start();
    EXPECT_FALSE(tap.isHardwareEventTapActive());
    EXPECT_EQ(sim.eventTaps->tapCount(), 0u) << "the key tap goes when the pointer tap fails";

    // Now the other half fails: the pointer tap could be made, but without a key tap nothing may
    // stay installed.
    sim.eventTaps->failTapCreation(InputEventType::scrollWheel, false);
    sim.eventTaps->failTapCreation(InputEventType::keyDown);
    EXPECT_FALSE(tap.refreshEventTapPermissionState());
    EXPECT_EQ(sim.eventTaps->tapCount(), 0u);

    sim.eventTaps->failTapCreation(InputEventType::keyDown, false);
    EXPECT_TRUE(tap.refreshEventTapPermissionState());

    // The system withdraws both taps: the next refresh builds new ones.
    sim.eventTaps->invalidateTaps();
    // Usability is read from the real state of the taps, so it turns false at once, before any
    // refresh.
    EXPECT_FALSE(tap.canMonitorGlobalGestures());
    EXPECT_TRUE(tap.refreshEventTapPermissionState());
    EXPECT_TRUE(tap.canMonitorGlobalGestures());
    EXPECT_EQ(post(keyDown(keyA)), TapVerdict::pass);
    // The key reached the vector through a rebuilt tap, so the handlers from start outlive the
    // taps they were first used with.
    EXPECT_EQ(typingKeys.size(), 1u);

    // A key tap the system will not enable is not reported as usable.
    sim.eventTaps->systemDisablesTap(InputEventType::keyDown);
    sim.eventTaps->refuseEnabling();
    // The refresh tries to switch the existing key tap on again and answers by the outcome, not by
    // the tap merely being installed.
    EXPECT_FALSE(tap.refreshEventTapPermissionState());
    EXPECT_FALSE(tap.canMonitorGlobalGestures());
    sim.eventTaps->refuseEnabling(false);
    EXPECT_TRUE(tap.refreshEventTapPermissionState());
}

// Press and release are lists because a chord needs two key events each way, while a single key
// needs one.
struct TriggerPress {
    TriggerModifier trigger;
    std::vector<InputEvent> press;
    std::vector<InputEvent> release;
};

// How a keyboard presses and releases each trigger.
std::vector<TriggerPress> triggerPresses() {
    // The flags in each event are the state after that key changed: for Control+Option, Control
    // comes first with its own flag, then Option with both. The right-hand triggers also carry a
    // device flag next to the general one, which tells them from the left key.
    return {
        {TriggerModifier::fn, {flagsChanged(keys::fn, secondaryFn)}, {flagsChanged(keys::fn, 0)}},
        {TriggerModifier::rightCommand, {flagsChanged(keys::rightCommand, command | rightCommandDevice)},
         {flagsChanged(keys::rightCommand, 0)}},
        {TriggerModifier::rightOption, {flagsChanged(keys::rightOption, option | rightOptionDevice)},
         {flagsChanged(keys::rightOption, 0)}},
        {TriggerModifier::controlOption,
         {flagsChanged(keys::control, control), flagsChanged(keys::option, control | option)},
         {flagsChanged(keys::option, control), flagsChanged(keys::control, 0)}},
        {TriggerModifier::controlCommand,
         {flagsChanged(keys::control, control), flagsChanged(keys::command, control | command)},
         {flagsChanged(keys::command, control), flagsChanged(keys::control, 0)}},
        {TriggerModifier::option, {flagsChanged(keys::option, option)}, {flagsChanged(keys::option, 0)}},
    };
}

TEST_F(GlobalEventTapTest, ReportsEachTriggerOnceWhenHeldAndOnceWhenReleased) {
    start();
    // Stops the test when a trigger is added to the enum without a row in the table, which the
    // loop alone would not notice.
    ASSERT_EQ(triggerPresses().size(), allCases<TriggerModifier>().size());
    for (const auto& [trigger, press, release] : triggerPresses()) {
        SCOPED_TRACE(std::string(rawValue(trigger)));
        // All triggers share one tap and one vector, so the changes left by the previous row have
        // to go first.
        modifierChanges.clear();
        tap.configure(trigger, true, 0.35);
        sim.clock->set(1.0);
        // Modifier events pass even when they complete the trigger, so other programs still see
        // the key go down and up.
        for (const auto& event : press) EXPECT_EQ(post(event), TapVerdict::pass);
        EXPECT_TRUE(tap.isTriggerModifierCurrentlyActive());
        EXPECT_EQ(pointerTapEnabled(), true) << "scrolling now turns the Ring";
        sim.clock->set(2.0);
        for (const auto& event : release) EXPECT_EQ(post(event), TapVerdict::pass);
        EXPECT_FALSE(tap.isTriggerModifierCurrentlyActive());
        EXPECT_EQ(pointerTapEnabled(), false);
        // Exactly two entries, also for chords: the first key of a chord reports nothing, and on
        // release the first key to rise ends the trigger while the second adds nothing.
        EXPECT_EQ(modifierChanges, (std::vector<std::pair<bool, double>>{{true, 1.0}, {false, 2.0}}));
    }
}

TEST_F(GlobalEventTapTest, PointerTapStaysOffWhileHoldingTheTriggerWithModifierScrollingOff) {
    start();
    tap.configure(TriggerModifier::fn, false, 0.35);
    holdFn();
    EXPECT_TRUE(tap.isTriggerModifierCurrentlyActive());
    EXPECT_EQ(pointerTapEnabled(), false);
    // The new setting applies to a trigger that is already held; no further key event is needed to
    // switch the pointer tap on.
    tap.configure(TriggerModifier::fn, true, 0.35);
    EXPECT_EQ(pointerTapEnabled(), true);
}

TEST_F(GlobalEventTapTest, TellsWhichModifiersAreHeldNow) {
    start();
    EXPECT_EQ(tap.heldModifierFlags(), 0u);
    // Shift is not part of the trigger here, yet its flag is tracked all the same.
    post(flagsChanged(keys::shift, shift));
    EXPECT_EQ(tap.heldModifierFlags(), shift) << "the slider Knob's fine steps read this";
    post(flagsChanged(keys::shift, 0));
    EXPECT_EQ(tap.heldModifierFlags(), 0u);
}

TEST_F(GlobalEventTapTest, TypingKeysStartTheCooldown) {
    start();
    sim.clock->set(1.0);
    EXPECT_EQ(post(keyDown(keyA)), TapVerdict::pass);
    EXPECT_EQ(post(keyDown(keyA)), TapVerdict::pass) << "a repeat at the same moment is no new keystroke";
    EXPECT_EQ(typingKeys, std::vector<double>{1.0});
    // The cool-down is 0.35 seconds unless configured otherwise, and its end is exclusive: after a
    // key at 1.0 it still holds at 1.349 and is over at 1.35.
    EXPECT_TRUE(tap.isTypingCoolingDown(1.349));
    EXPECT_FALSE(tap.isTypingCoolingDown(1.35));

    sim.clock->set(1.25);
    // Had Shift counted as typing, the cool-down would have run on to 1.6 and the check at 1.35
    // would fail.
    post(keyDown(keys::shift));
    EXPECT_EQ(typingKeys.size(), 1u);
    EXPECT_FALSE(tap.isTypingCoolingDown(1.35)) << "Shift does not restart the cool-down";

    // The new length also applies to the key already typed: 1.0 plus 1.0 ends at 2.0, so 1.9 is
    // still inside.
    tap.configure(TriggerModifier::fn, true, 1.0);
    EXPECT_TRUE(tap.isTypingCoolingDown(1.9));

    // A key handed over late counts from when it was typed.
    sim.clock->set(5.0);
    // The second argument is the time of the event itself. It wins over the clock, so the
    // cool-down runs from 4.0 to 5.0 and is over at the very moment the key arrives.
    sim.eventTaps->post(keyDown(keyA), 4.0);
    EXPECT_EQ(typingKeys.back(), 4.0);
    EXPECT_FALSE(tap.isTypingCoolingDown(5.0)) << "cooled down by the time it came";
}

TEST_F(GlobalEventTapTest, TheProgramsOwnEventsPassUntouched) {
    start();
    // Takes the event by value and stamps the copy with the marker by which the tap knows the
    // program's own input.
    auto own = [](InputEvent event) {
        event.sourceUserData = SyntheticInput::marker;
        return event;
    };
    EXPECT_EQ(post(own(keyDown(keyA))), TapVerdict::pass);
    EXPECT_EQ(post(own(flagsChanged(keys::fn, secondaryFn))), TapVerdict::pass);
    EXPECT_TRUE(typingKeys.empty());
    EXPECT_FALSE(tap.isTypingCoolingDown(0));
    EXPECT_FALSE(tap.isTriggerModifierCurrentlyActive());
    EXPECT_TRUE(modifierChanges.empty());

    holdFn();
    // With the trigger held and a spin suppressing the pointer, unmarked scrolls and motion would
    // be swallowed, so only the marker can explain the passes below.
    tap.setTrackpadSpinSuppressingPointer(true);
    EXPECT_EQ(post(own(continuousScroll(36, secondaryFn))), TapVerdict::pass);
    EXPECT_EQ(post(own(sim::leftMouseDragged())), TapVerdict::pass) << "a drag the program posts";
    EXPECT_EQ(post(own(pointerMoved())), TapVerdict::pass);
    EXPECT_TRUE(samples.empty());
    // The drag and the movement above carry no Fn flag. In an unmarked event that would mean Fn
    // had gone up, so own events must be let through before the flags are looked at.
    EXPECT_TRUE(tap.isTriggerModifierCurrentlyActive()) << "its flags did not release the trigger";
}

TEST_F(GlobalEventTapTest, ScrollsWhileTheTriggerIsHeldBecomeSpinUnits) {
    start();
    holdFn();
    sim.clock->set(3.0);
    struct Case {
        const char* name;
        InputEvent event;
        // Empty means that no sample may be reported; the scroll is swallowed all the same.
        std::optional<ScrollWheelSample> sample;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Trackpad points are divided by 18, so 36 gives 2 units and -9 gives -0.5. A wheel uses its
    // fixed delta where there is one, 1.5 rather than the line delta 1, and falls back to the line
    // delta when the fixed one is zero. The flag marks wheel input, and the last number is the
    // clock's time.
    const Case cases[] = {
        {"trackpad points", continuousScroll(36, secondaryFn), ScrollWheelSample{2, false, 3.0}},
        {"trackpad backwards", continuousScroll(-9, secondaryFn), ScrollWheelSample{-0.5, false, 3.0}},
        {"wheel fixed delta", wheelScroll(1.5, 1, secondaryFn), ScrollWheelSample{1.5, true, 3.0}},
        {"wheel line delta", wheelScroll(0, -1, secondaryFn), ScrollWheelSample{-1, true, 3.0}},
        {"zero delta", continuousScroll(0, secondaryFn), std::nullopt},
        {"zero wheel", wheelScroll(0, 0, secondaryFn), std::nullopt},
        {"not a number", continuousScroll(nan, secondaryFn), std::nullopt},
    };
    for (const auto& c : cases) {
        samples.clear();
        // Scrolls that yield no sample are swallowed as well; otherwise zero deltas would leak to
        // the window under the pointer while the trigger is held.
        EXPECT_EQ(post(c.event), TapVerdict::swallow) << c.name;
        if (c.sample) {
            EXPECT_EQ(samples, std::vector{*c.sample}) << c.name;
        } else {
            EXPECT_TRUE(samples.empty()) << c.name;
        }
    }

    // A scroll without the Fn flag means Fn went up unseen: the scroll passes and the pointer tap stands down.
    samples.clear();
    EXPECT_EQ(post(continuousScroll(36)), TapVerdict::pass);
    EXPECT_TRUE(samples.empty());
    EXPECT_FALSE(tap.isTriggerModifierCurrentlyActive());
    EXPECT_EQ(pointerTapEnabled(), false);
}

TEST_F(GlobalEventTapTest, ATrackpadSpinSwallowsPointerMotionAndScrolls) {
    start();
    EXPECT_EQ(pointerTapEnabled(), false);
    tap.setTrackpadSpinSuppressingPointer(true);
    EXPECT_EQ(pointerTapEnabled(), true);

    // With Fn held these scrolls would normally become samples, so the empty vector below shows
    // that a trackpad spin takes precedence.
    holdFn();
    EXPECT_EQ(post(pointerMoved(secondaryFn)), TapVerdict::swallow);
    EXPECT_EQ(post(sim::leftMouseDragged(secondaryFn)), TapVerdict::swallow);
    EXPECT_EQ(post(continuousScroll(36, secondaryFn)), TapVerdict::swallow);
    // Swallowed without the Fn flag as well: during a spin the suppression does not depend on the
    // trigger.
    EXPECT_EQ(post(wheelScroll(0, 1)), TapVerdict::swallow);
    EXPECT_TRUE(samples.empty()) << "no spin input from scrolls during a trackpad spin";
    EXPECT_EQ(post(keyDown(keyA)), TapVerdict::pass) << "keys always pass";

    tap.setTrackpadSpinSuppressingPointer(false);
    // No Fn release was posted, yet the tap has no job left: an event above without the Fn flag
    // already let the trigger go.
    EXPECT_EQ(pointerTapEnabled(), false);
    EXPECT_EQ(post(pointerMoved()), TapVerdict::pass);

    tap.setTrackpadSpinSuppressingPointer(true);
    tap.stop();
    // Only the suppression could give the pointer tap a job here, since stop also forgets a held
    // trigger.
    tap.start({}, {}, {});
    EXPECT_EQ(pointerTapEnabled(), false) << "stop forgets the suppression";
}

TEST_F(GlobalEventTapTest, TapsTheSystemSwitchesOffComeBackOnTheNextTurn) {
    start();
    sim.eventTaps->systemDisablesTap(InputEventType::keyDown);
    EXPECT_FALSE(tap.canMonitorGlobalGestures());
    // The tap is not switched on again while the system's notice is being handled but in a
    // scheduled task, so nothing changes until the scheduler runs.
    sim.scheduler->runDue();
    EXPECT_TRUE(tap.canMonitorGlobalGestures());

    // The pointer tap comes back too while it still has a job.
    tap.setTrackpadSpinSuppressingPointer(true);
    // This notice names user input as the reason; recovery must work the same way as for the
    // default one.
    sim.eventTaps->systemDisablesTap(InputEventType::scrollWheel, InputEventType::tapDisabledByUserInput);
    EXPECT_EQ(pointerTapEnabled(), false);
    sim.scheduler->runDue();
    EXPECT_EQ(pointerTapEnabled(), true);

    // Stopped before the turn came: nothing is re-enabled.
    sim.eventTaps->systemDisablesTap(InputEventType::keyDown);
    // The task was scheduled before stop, so running the scheduler afterwards must not bring a tap
    // back.
    tap.stop();
    sim.scheduler->runDue();
    EXPECT_EQ(sim.eventTaps->tapCount(), 0u);
}

// Uses no fixture because the tap has to be destroyed while the platform lives on, which the inner
// block arranges.
TEST(GlobalEventTap, APendingReenableDiesWithTheTap) {
    sim::SimPlatform sim;
    {
        GlobalEventTap tap(sim.eventTaps, sim.clock, sim.scheduler);
        tap.start({}, {}, {});
        sim.eventTaps->systemDisablesTap(InputEventType::keyDown);
    }
    // The destructor has to cancel the pending task; if it stayed queued, runDue would call into a
    // destroyed tap.
    EXPECT_EQ(sim.scheduler->pendingCount(), 0u);
    sim.scheduler->runDue();
}

TEST_F(GlobalEventTapTest, StopForgetsTheHeldTriggerAndTheHandlers) {
    start();
    holdFn();
    tap.stop();
    EXPECT_FALSE(tap.isTriggerModifierCurrentlyActive());
    // Empty handlers are allowed, so the tap has to check each one before calling it; calling an
    // empty std::function throws.
    tap.start({}, {}, {});
    modifierChanges.clear();
    holdFn();
    // Carries the Fn flag so that the key press is not read as a sign that Fn has gone up.
    post(keyDown(keyA, secondaryFn));
    EXPECT_TRUE(modifierChanges.empty());
    EXPECT_TRUE(typingKeys.empty());
    // The trigger is tracked even when no handler is there to be told about it.
    EXPECT_TRUE(tap.isTriggerModifierCurrentlyActive());
}

} // namespace
} // namespace orvane
