/*
 * Checks the rules that decide what a key press means to a Ring and what is left to the app. Most
 * tests run a table of key codes and modifier flags through RingKeyPolicy::event, which also takes
 * the trigger that opened the Ring (or none), whether the Ring is open and, last, the modifiers
 * held over from a hot key. takenKeys gives the same answer in advance as a list of combinations,
 * and one test compares the two over a whole grid of presses. The remaining tests cover repeat,
 * latching, the opening rules and chord matching.
 */
#include "Core/Ring/RingKeyPolicy.hpp"
#include "Platform/EventTap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace orvane {
namespace {

namespace f = event_flags;
using MaybeEvent = std::optional<RingSessionEvent>;
// Some triggers accept only the right-hand key, so the tests also need the left-hand device bits
// to show the wrong side being refused.
constexpr std::uint64_t leftCommandDevice = 0x08;
constexpr std::uint64_t leftOptionDevice = 0x20;
constexpr std::uint64_t arrowFlags = f::secondaryFn; // arrow and page keys carry the Function flag themselves

TEST(RingKeyPolicy, MapsEveryRingKeyWithoutModifiers) {
    // The codes do not follow the digits: 5 is 23 but 6 is 22, and 9 is 25, below the 26 of 7.
    // Each digit therefore needs its own row. Rows with std::nullopt are keys the Ring has no use
    // for.
    const struct {
        std::int64_t keyCode;
        MaybeEvent expected;
    } cases[] = {
        {53, RingSessionEvent::escape()},     {126, RingSessionEvent::wheel(1)},   {124, RingSessionEvent::wheel(1)},
        {125, RingSessionEvent::wheel(-1)},   {123, RingSessionEvent::wheel(-1)},  {116, RingSessionEvent::wheel(1)},
        {119, RingSessionEvent::wheel(1)},    {121, RingSessionEvent::wheel(-1)},  {115, RingSessionEvent::wheel(-1)},
        {18, RingSessionEvent::number(1)},    {19, RingSessionEvent::number(2)},   {20, RingSessionEvent::number(3)},
        {21, RingSessionEvent::number(4)},    {23, RingSessionEvent::number(5)},   {22, RingSessionEvent::number(6)},
        {26, RingSessionEvent::number(7)},    {28, RingSessionEvent::number(8)},   {25, std::nullopt}, // 9
        {29, std::nullopt}, /* 0 */           {36, RingSessionEvent::release()},   {76, RingSessionEvent::release()},
        {48, RingSessionEvent::nextRing()},   {49, RingSessionEvent::press()},     {0, std::nullopt},
    };
    for (const auto trigger : allCases<TriggerModifier>()) {
        for (const auto& c : cases) {
            // Turn keys are tried with the Function flag they carry themselves, the others with no
            // flags. The trigger's own modifier is missing from both, which covers a trigger that
            // has already been let go.
            const bool turn = RingKeyPolicy::turnDetents(c.keyCode).has_value();
            EXPECT_EQ(RingKeyPolicy::event(c.keyCode, turn ? arrowFlags : 0, trigger, true), c.expected)
                << c.keyCode << " with trigger " << rawValue(trigger);
            EXPECT_EQ(RingKeyPolicy::event(c.keyCode, 0, std::nullopt, true), c.expected) << c.keyCode;
            EXPECT_EQ(RingKeyPolicy::event(c.keyCode, 0, trigger, false), std::nullopt) << "closed Ring";
        }
    }
}

// Each row: a key with held flags under one trigger. Holding the trigger's own modifiers (on the right side for the
// right-hand triggers) keeps the key working; any other modifier set turns it into someone else's shortcut.
TEST(RingKeyPolicy, AllowsExactlyTheTriggersModifiers) {
    // For right Command the right device bit alone passes, the left one alone fails, and both
    // together fail too, because the left key is then one modifier too many.
    const struct {
        TriggerModifier trigger;
        std::int64_t keyCode;
        std::uint64_t flags;
        MaybeEvent expected;
    } cases[] = {
        {TriggerModifier::rightCommand, 124, arrowFlags | f::command | f::rightCommandDevice, RingSessionEvent::wheel(1)},
        {TriggerModifier::rightCommand, 124, arrowFlags | f::command | leftCommandDevice, std::nullopt},
        {TriggerModifier::rightCommand, 124, f::command | leftCommandDevice | f::rightCommandDevice, std::nullopt},
        {TriggerModifier::rightCommand, 53, f::command | f::rightCommandDevice, RingSessionEvent::escape()},
        {TriggerModifier::rightCommand, 53, f::command | f::shift | f::rightCommandDevice, std::nullopt},
        {TriggerModifier::rightOption, 18, f::option | f::rightOptionDevice, RingSessionEvent::number(1)},
        {TriggerModifier::rightOption, 18, f::option | leftOptionDevice, std::nullopt},
        {TriggerModifier::option, 18, f::option | leftOptionDevice, RingSessionEvent::number(1)},
        {TriggerModifier::option, 18, f::command, std::nullopt},
        {TriggerModifier::controlOption, 49, f::control | f::option, RingSessionEvent::press()},
        {TriggerModifier::controlOption, 49, f::control, std::nullopt},
        {TriggerModifier::controlCommand, 48, f::control | f::command, RingSessionEvent::nextRing()},
        {TriggerModifier::controlCommand, 48, f::control | f::option, std::nullopt},
        // The Fn trigger: Function is the trigger on ordinary keys, but says nothing on turn keys.
        {TriggerModifier::fn, 36, f::secondaryFn, RingSessionEvent::release()},
        {TriggerModifier::fn, 36, f::secondaryFn | f::shift, std::nullopt},
        {TriggerModifier::fn, 125, f::secondaryFn, RingSessionEvent::wheel(-1)},
        {TriggerModifier::fn, 125, f::secondaryFn | f::shift, std::nullopt},
        {TriggerModifier::fn, 116, f::secondaryFn | f::control, std::nullopt},
        // A trigger-less open allows no modifier at all.
        {TriggerModifier::option, 36, f::secondaryFn, std::nullopt},
    };
    for (const auto& c : cases) {
        // The key code is streamed before std::hex, so it prints in decimal and the flags in
        // hexadecimal.
        EXPECT_EQ(RingKeyPolicy::event(c.keyCode, c.flags, c.trigger, true), c.expected)
            << rawValue(c.trigger) << " key " << c.keyCode << " flags " << std::hex << c.flags;
    }
    // With neither a trigger nor a hot key there is no modifier to forgive, so Shift alone makes
    // the key someone else's.
    EXPECT_EQ(RingKeyPolicy::event(36, f::shift, std::nullopt, true), std::nullopt);
}

// A Ring the hot key Ctrl+Alt+K opened: whichever of Ctrl and Alt the user still holds, its keys are its own; any
// other modifier still makes someone else's shortcut.
TEST(RingKeyPolicy, TheHotKeysModifiersStillHeldLeaveTheRingsKeysItsOwn) {
    // Goes in as the last argument, a mask of modifiers that may be held but need not be: Control,
    // Option or both pass, and Shift on top is refused. Function is refused on key 23 but not on
    // 125, a turn key that carries it anyway.
    const std::uint64_t hotKey = f::control | f::option;
    const struct {
        std::int64_t keyCode;
        std::uint64_t flags;
        MaybeEvent expected;
    } cases[] = {
        {23, f::control | f::option, RingSessionEvent::number(5)},
        {23, f::option, RingSessionEvent::number(5)},
        {53, f::control, RingSessionEvent::escape()},
        {125, arrowFlags | f::control | f::option, RingSessionEvent::wheel(-1)},
        {23, f::control | f::option | f::shift, std::nullopt},
        {23, f::command, std::nullopt},
        {23, f::secondaryFn | f::control, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RingKeyPolicy::event(c.keyCode, c.flags, std::nullopt, true, hotKey), c.expected)
            << "key " << c.keyCode << " flags " << std::hex << c.flags;
    }
}

// What the open Ring takes from the app is exactly what it has a use for: every key with every modifier set (either
// side of a pair), under every trigger and with the hot key's modifiers held over, is taken when and only when it
// means something to the Ring.
TEST(RingKeyPolicy, TakesExactlyTheKeysItMaps) {
    // Three cases have no trigger and differ in what is held over; the loop then adds one case per
    // trigger with nothing held over.
    std::vector<std::pair<std::optional<TriggerModifier>, std::uint64_t>> cases = {
        {std::nullopt, 0}, {std::nullopt, f::control | f::option}, {std::nullopt, f::command | f::shift}};
    for (const auto trigger : allCases<TriggerModifier>()) cases.emplace_back(trigger, 0);
    const std::uint64_t modifiers[] = {f::shift, f::control, f::option, f::command, f::secondaryFn};
    for (const auto& [trigger, heldOver] : cases) {
        for (const bool numberKeys : {true, false}) {
            // The list depends on neither key nor flags, so one list serves all 128 * 32 * 3 =
            // 12288 presses tried against it.
            const auto taken = RingKeyPolicy::takenKeys(trigger, numberKeys, heldOver);
            for (std::int64_t key = 0; key < 128; ++key) {
                // Each number from 0 to 31 is one subset of the five modifiers, with bit i
                // standing for modifiers[i]: 9 is binary 01001, which gives Shift and Command.
                for (unsigned held = 0; held < 32; ++held) {
                    // The device bits vary independently of the modifier flags, so a right Command
                    // bit without the Command flag is tried too, and both functions have to agree
                    // even there.
                    for (const std::uint64_t sides : {std::uint64_t{0}, f::rightCommandDevice, f::rightOptionDevice}) {
                        std::uint64_t flags = sides;
                        for (unsigned bit = 0; bit < 5; ++bit) {
                            if (held & (1u << bit)) flags |= modifiers[bit];
                        }
                        const auto event = RingKeyPolicy::event(key, flags, trigger, true, heldOver);
                        // event is not told about numberKeys, so its number events are discounted
                        // here when the setting is off. The check of event itself comes first
                        // because event->value() needs a value to be there.
                        const bool maps = event && (numberKeys || !std::holds_alternative<RingSessionEvent::Number>(
                                                                      event->value()));
                        const bool isTaken = std::any_of(taken.begin(), taken.end(), [&](const KeyCombination& k) {
                            return k.matches(key, flags);
                        });
                        // Equality catches both errors: a key taken but not mapped would be lost
                        // to the app, and one mapped but not taken would still reach it. ASSERT
                        // ends the test at the first mismatch, which keeps the output short.
                        ASSERT_EQ(isTaken, maps) << "key " << key << " flags " << std::hex << flags << " trigger "
                                                 << (trigger ? int(*trigger) : -1) << " held over " << heldOver;
                    }
                }
            }
        }
    }
}

TEST(RingKeyPolicy, OnlyTurnsRepeat) {
    EXPECT_TRUE(RingKeyPolicy::allowsRepeat(RingSessionEvent::wheel(-1)));
    // detents is a different event from wheel, so the wheel's permission to repeat does not extend
    // to it.
    for (const auto& event : {RingSessionEvent::escape(), RingSessionEvent::number(3), RingSessionEvent::press(),
                              RingSessionEvent::release(), RingSessionEvent::detents(1)})
        EXPECT_FALSE(RingKeyPolicy::allowsRepeat(event));
}

TEST(RingKeyPolicy, LatchesOnlyShortUnpinnedHolds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The limit is exclusive: 0.249 latches and 0.25 does not. A pinned hold of 0.1 does not latch
    // despite being short, and neither does a negative, NaN or infinite duration.
    const struct {
        double held;
        bool pinned;
        bool latches;
    } cases[] = {{0, false, true},     {0.249, false, true}, {0.25, false, false}, {0.1, true, false},
                 {-0.01, false, false}, {nan, false, false}, {inf, false, false}};
    for (const auto& c : cases) EXPECT_EQ(RingKeyPolicy::latches(c.held, c.pinned), c.latches) << c.held;
}

TEST(RingKeyPolicy, TriggerRules) {
    // The first flag vetoes only while the second is clear.
    EXPECT_TRUE(RingKeyPolicy::typingVetoesOpen(true, false));
    EXPECT_FALSE(RingKeyPolicy::typingVetoesOpen(true, true));
    EXPECT_FALSE(RingKeyPolicy::typingVetoesOpen(false, false));

    // All four calls get the configured trigger, but only the two modifier sources return it.
    // Without a trigger, event forgives no modifier except those held over from a hot key.
    const auto configured = TriggerModifier::controlOption;
    EXPECT_EQ(RingKeyPolicy::openingTrigger(SpinTriggerSource::modifierTrackpadSpin, configured), configured);
    EXPECT_EQ(RingKeyPolicy::openingTrigger(SpinTriggerSource::modifierMouseWheel, configured), configured);
    EXPECT_EQ(RingKeyPolicy::openingTrigger(SpinTriggerSource::cornerThumbSpin, configured), std::nullopt);
    EXPECT_EQ(RingKeyPolicy::openingTrigger(SpinTriggerSource::inWindowPlayground, configured), std::nullopt);
}

// The keys are the app's until the shortcut window after Fn went down has passed, and only for a Ring Fn opened.
TEST(RingKeyPolicy, KeysWaitForTheShortcutWindowOfTheFnKey) {
    // Expected waits are built from the policy's constants, so retuning them keeps the table valid
    // as long as the hold delay stays within the window and the window within 2 s.
    const double window = RingKeyPolicy::shortcutWindow;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // For Fn the wait is what remains of the window, and 0 once it has passed. A negative or NaN
    // time counts as only just pressed and waits the full window, while a missing time means no
    // wait.
    const struct {
        std::optional<TriggerModifier> trigger;
        std::optional<double> heldFor;
        double wait;
    } cases[] = {
        {TriggerModifier::fn, RingKeyPolicy::fnHoldDelay, window - RingKeyPolicy::fnHoldDelay},
        {TriggerModifier::fn, 0, window},
        {TriggerModifier::fn, window, 0},
        {TriggerModifier::fn, 2, 0},
        {TriggerModifier::fn, -1, window},
        {TriggerModifier::fn, nan, window},
        {TriggerModifier::fn, std::nullopt, 0},
        {TriggerModifier::rightOption, 0.1, 0},
        {std::nullopt, 0.1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(RingKeyPolicy::keysWaitFor(c.trigger, c.heldFor), c.wait)
            << (c.trigger ? rawValue(*c.trigger) : "none") << " held " << c.heldFor.value_or(-99);
    }
    // Going through allCases means a newly added trigger that opens on hold fails here until this
    // rule is changed.
    for (const TriggerModifier trigger : allCases<TriggerModifier>())
        EXPECT_EQ(RingKeyPolicy::opensOnHold(trigger), trigger == TriggerModifier::fn) << rawValue(trigger);
}

TEST(RingKeyPolicy, MatchesAChordExactly) {
    // Command and Shift, no more and no less: Command alone fails, and so does an added Option.
    const KeyChord chord{40, KeyChord::Modifiers::command | KeyChord::Modifiers::shift};
    EXPECT_TRUE(RingKeyPolicy::matches(chord, 40, f::command | f::shift));
    // Device bits and Function are not modifiers of a chord.
    EXPECT_TRUE(RingKeyPolicy::matches(chord, 40, f::command | f::shift | f::rightCommandDevice | f::secondaryFn));
    EXPECT_FALSE(RingKeyPolicy::matches(chord, 40, f::command));
    EXPECT_FALSE(RingKeyPolicy::matches(chord, 40, f::command | f::shift | f::option));
    EXPECT_FALSE(RingKeyPolicy::matches(chord, 41, f::command | f::shift));
    // An unset chord matches nothing, whereas a chord with empty modifiers matches its bare key.
    EXPECT_FALSE(RingKeyPolicy::matches(std::nullopt, 40, f::command | f::shift));
    EXPECT_TRUE(RingKeyPolicy::matches(KeyChord{12, {}}, 12, 0));
}

} // namespace
} // namespace orvane
