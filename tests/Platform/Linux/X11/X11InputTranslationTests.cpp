// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Platform/HotkeyService.hpp"
#include "Platform/Linux/X11/X11KeyTranslation.hpp"
#include "Platform/Linux/X11/X11RawEventTranslator.hpp"
#include "Platform/Linux/X11/X11SyntheticEventLedger.hpp"
#include "Platform/Linux/X11/X11TestKeyCodes.hpp"
#include "Platform/ModifierKeyCodes.hpp"

#include <X11/X.h>
namespace orvane::linux_platform {
namespace {

namespace flags = event_flags;
namespace keys = modifier_key_codes;

// X key codes of an evdev keyboard (evdev code + 8).
using namespace testing::x11_keys;

// Runs each key code from 0 to 127 to its X key code and back. Codes without an X key are skipped,
// so the test asks only that a key that can be posted is read back as the same key, which fails as
// soon as two codes share one X key.
TEST(X11KeyTranslation, EveryPostableKeyReadsBackAsItself) {
    int postable = 0;
    for (std::uint16_t code = 0; code < 128; ++code) {
        const auto x = X11KeyTranslation::xKeyCode(code);
        if (!x) continue;
        ++postable;
        EXPECT_EQ(X11KeyTranslation::keyCodeFromX(*x), code) << "key code " << code;
    }
    // Guards against an empty pass: if xKeyCode returned nothing for every code, the loop would
    // skip them all and check nothing.
    EXPECT_GT(postable, 100);
    // Key code 0 is a real key, the one at X code 38, so a zero must not be taken for "no key".
    EXPECT_EQ(X11KeyTranslation::xKeyCode(0), xA);
}

TEST(X11KeyTranslation, TriggerKeysOfALinuxKeyboard) {
    // Right Ctrl is the Fn key and never Control; right Command and right Option carry their device bits.
    EXPECT_EQ(X11KeyTranslation::keyCodeFromX(xRightCtrl), keys::fn);
    EXPECT_EQ(X11KeyTranslation::keyCodeFromX(xLeftCtrl), keys::control);
    EXPECT_EQ(X11KeyTranslation::keyCodeFromX(xRightSuper), keys::rightCommand);
    EXPECT_EQ(X11KeyTranslation::keyCodeFromX(xRightAlt), keys::rightOption);
    EXPECT_EQ(X11KeyTranslation::modifierFlags(keys::fn), flags::secondaryFn);
    EXPECT_EQ(X11KeyTranslation::modifierFlags(keys::rightCommand), flags::command | flags::rightCommandDevice);
    EXPECT_EQ(X11KeyTranslation::modifierFlags(keys::rightOption), flags::option | flags::rightOptionDevice);
    // The physical right Ctrl key already reads as fn, so right Control has no X key left to be
    // posted with.
    EXPECT_FALSE(X11KeyTranslation::xKeyCode(keys::rightControl).has_value());
    // X codes here are the evdev code plus 8, so 3 lies below the whole range and maps to nothing.
    EXPECT_EQ(X11KeyTranslation::keyCodeFromX(3), std::nullopt);
}

// Command and Control share the left Ctrl key. With both set, the list still names that key once,
// and the vectors are compared in order, so the sequence of the codes counts too.
TEST(X11KeyTranslation, CommandAndControlPostCtrlOptionPostsAlt) {
    EXPECT_EQ(X11KeyTranslation::xModifierKeyCodes(flags::command | flags::shift),
              (std::vector<unsigned>{xLeftCtrl, xLeftShift}));
    EXPECT_EQ(X11KeyTranslation::xModifierKeyCodes(flags::command | flags::control | flags::option),
              (std::vector<unsigned>{xLeftCtrl, xLeftAlt}));
    // The mask is built from hotkey_modifiers, a different set of constants from the event flags
    // passed to xModifierKeyCodes above.
    EXPECT_EQ(X11KeyTranslation::xModifierMask(hotkey_modifiers::command | hotkey_modifiers::shift),
              unsigned(ControlMask | ShiftMask));
    EXPECT_EQ(X11KeyTranslation::xModifierMask(hotkey_modifiers::control | hotkey_modifiers::option),
              unsigned(ControlMask | Mod1Mask));
}

TEST(X11KeyTranslation, MouseButtons) {
    // X numbers the middle button 2 and the right one 3, the reverse of the order on our side, and
    // uses 4 to 7 for wheel turns, so buttons 3 and 4 continue at 8 and 9.
    const std::pair<int, unsigned> table[] = {{0, 1}, {1, 3}, {2, 2}, {3, 8}, {4, 9}};
    for (const auto& [button, x] : table) {
        EXPECT_EQ(X11KeyTranslation::xButton(button), x);
        EXPECT_EQ(X11KeyTranslation::buttonFromX(x), button);
    }
    EXPECT_FALSE(X11KeyTranslation::xButton(5).has_value());
    EXPECT_FALSE(X11KeyTranslation::buttonFromX(4).has_value()); // a wheel turn is no button
}

X11RawInput key(unsigned x, bool press = true) {
    return {press ? X11RawInput::Kind::keyPress : X11RawInput::Kind::keyRelease, x, false, 0};
}
X11RawInput button(unsigned x, bool press = true, bool emulated = false) {
    return {press ? X11RawInput::Kind::buttonPress : X11RawInput::Kind::buttonRelease, x, emulated, 0};
}
X11RawInput motion(double scroll = 0) { return {X11RawInput::Kind::motion, 0, false, scroll}; }

// One translator goes through all the steps, so each row's flags depend on the rows before it and
// the order can't be changed. With both Alt keys down, releasing the right one drops only its
// device bit: option stays because the left is still held.
TEST(X11RawEventTranslator, KeysCarryTheHeldModifiers) {
    X11RawEventTranslator translator;
    struct Step {
        X11RawInput input;
        // Empty when the input must yield no event; the key code and flags of such a row are not
        // compared.
        std::optional<InputEventType> type;
        std::int64_t keyCode;
        std::uint64_t flags;
    };
    // The last two rows belong together: F5 carries secondaryFn although right Ctrl is already up,
    // and the unknown key after it has no flags, so the flag belongs to that one event and is not
    // kept as held.
    const Step steps[] = {
        {key(xA), InputEventType::keyDown, 0, 0},
        {key(xA, false), std::nullopt, 0, 0}, // releases are no key event
        {key(xRightAlt), InputEventType::flagsChanged, keys::rightOption, flags::option | flags::rightOptionDevice},
        {key(xRightAlt), std::nullopt, 0, 0}, // auto-repeat of a held modifier changes nothing
        {key(xLeftAlt), InputEventType::flagsChanged, keys::option, flags::option | flags::rightOptionDevice},
        {key(xRightAlt, false), InputEventType::flagsChanged, keys::rightOption, flags::option},
        {key(xRightCtrl), InputEventType::flagsChanged, keys::fn, flags::option | flags::secondaryFn},
        {key(xLeft), InputEventType::keyDown, 123, flags::option | flags::secondaryFn},
        {key(xLeftAlt, false), InputEventType::flagsChanged, keys::option, flags::secondaryFn},
        {key(xRightCtrl, false), InputEventType::flagsChanged, keys::fn, 0},
        {key(xF5), InputEventType::keyDown, 96, flags::secondaryFn}, // function keys carry the Function flag
        {key(250), InputEventType::keyDown, X11RawEventTranslator::unknownKeyCode, 0},
    };
    for (const auto& step : steps) {
        const auto event = translator.translate(step.input);
        SCOPED_TRACE(step.input.detail);
        // Stops the test at the first mismatch, which also keeps the dereferences below from
        // reaching an empty optional.
        ASSERT_EQ(event.has_value(), step.type.has_value());
        if (!event) continue;
        EXPECT_EQ(event->type, *step.type);
        EXPECT_EQ(event->keyCode, step.keyCode);
        EXPECT_EQ(event->flags, step.flags);
        EXPECT_EQ(event->sourceUserData, 0);
    }
}

TEST(X11RawEventTranslator, ScrollUnitsAndSign) {
    X11RawEventTranslator translator;
    // A wheel turned away from the user scrolls the content toward its top: positive.
    auto up = translator.translate(button(4));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->type, InputEventType::scrollWheel);
    EXPECT_FALSE(up->scrollIsContinuous);
    EXPECT_EQ(up->scrollFixedDelta, 1);
    EXPECT_EQ(up->scrollLineDelta, 1);
    EXPECT_EQ(translator.translate(button(5))->scrollLineDelta, -1);
    // X reports a wheel notch as a press and a release; only the press may count, or each notch
    // would scroll twice.
    EXPECT_FALSE(translator.translate(button(5, false)));
    // Horizontal turns and the buttons X makes up from smooth scrolling move the vertical axis by nothing.
    for (const auto& input : {button(6), button(7), button(4, true, true)}) {
        const auto event = translator.translate(input);
        // These inputs still produce an event, just one with zero vertical deltas.
        ASSERT_TRUE(event);
        EXPECT_EQ(event->scrollFixedDelta, 0);
        EXPECT_EQ(event->scrollPointDelta, 0);
    }
    // Smooth scrolling: X counts down as positive, in scroll increments.
    const auto smooth = translator.translate(motion(-1.8));
    ASSERT_TRUE(smooth);
    EXPECT_TRUE(smooth->scrollIsContinuous);
    // The sign flips and one increment is worth ten points: -1.8 increments become 18 points.
    EXPECT_DOUBLE_EQ(smooth->scrollPointDelta, 18);
}

TEST(X11RawEventTranslator, MotionIsADragWhileTheLeftButtonIsDown) {
    X11RawEventTranslator translator;
    EXPECT_EQ(translator.translate(motion())->type, InputEventType::mouseMoved);
    // The press yields no event of its own but is remembered, which turns the next motion into a
    // drag.
    EXPECT_FALSE(translator.translate(button(1)));
    EXPECT_EQ(translator.translate(motion())->type, InputEventType::leftMouseDragged);
    translator.translate(button(1, false));
    EXPECT_EQ(translator.translate(motion())->type, InputEventType::mouseMoved);
}

// The array is indexed by X key code. Held keys that are not modifiers, such as A here, add
// nothing to the flags, while right Super brings its device bit as well.
TEST(X11RawEventTranslator, StartsFromTheKeysHeldNow) {
    X11RawEventTranslator translator;
    bool held[256] = {};
    held[xRightSuper] = true;
    held[xA] = true;
    translator.resetHeldKeys(held);
    EXPECT_EQ(translator.flags(), flags::command | flags::rightCommandDevice);
}

// The order of the claims matters: the three refused ones must leave the record in place, since
// the matching claim after them still succeeds and uses it up.
TEST(X11SyntheticEventLedger, VouchesOnceForAMatchingXTestEvent) {
    // Shared with the ledger, so advancing it here moves the time the ledger reads.
    auto clock = std::make_shared<ManualClock>(100);
    X11SyntheticEventLedger ledger(clock);
    using Source = X11SyntheticEventLedger::Source;
    ledger.record(Source::key, xA, true);
    EXPECT_FALSE(ledger.claim(Source::key, xA, true, false)); // a real keyboard typed the same key
    EXPECT_FALSE(ledger.claim(Source::key, xA, false, true)); // other direction
    EXPECT_FALSE(ledger.claim(Source::button, xA, true, true)); // other kind
    EXPECT_TRUE(ledger.claim(Source::key, xA, true, true));
    EXPECT_FALSE(ledger.claim(Source::key, xA, true, true)); // another XTest client's press of the same key

    ledger.record(Source::button, 2, true);
    // Moves on by exactly the window, so the check below pins the limit itself: a record of that
    // age has already expired.
    clock->advance(X11SyntheticEventLedger::window);
    EXPECT_FALSE(ledger.claim(Source::button, 2, true, true)); // too late to be ours
}

} // namespace
} // namespace orvane::linux_platform
