/*
 * Checks how simulated event taps and hotkeys deliver input and how they are withdrawn. Both
 * services hand out owning handles: resetting one removes the tap, handler or registration behind
 * it. Posted events pass through the enabled taps from newest to oldest until one swallows them,
 * while a hotkey press reaches just the newest handler. Tests post or press input directly and
 * compare what the callbacks recorded.
 */
#include "Platform/Sim/SimEventTapService.hpp"
#include "Platform/Sim/SimHotkeyService.hpp"

#include <gtest/gtest.h>

#include <string>

namespace orvane::sim {
namespace {

TEST(SimEventTapService, EventsMeetTheNewestEnabledTapFirstAndStopWhenSwallowed) {
    SimEventTapService service(std::make_shared<ManualClock>());
    std::string seen;
    // Both taps ask for key presses alone, so the pointer event posted later reaches neither.
    const auto keys = eventMaskBit(InputEventType::keyDown);
    auto older = service.createTap(keys, [&](const InputEvent&) {
        seen += "older ";
        return TapVerdict::pass;
    });
    auto newer = service.createTap(keys, [&](const InputEvent& e) {
        seen += "newer ";
        return e.keyCode == 1 ? TapVerdict::swallow : TapVerdict::pass;
    });
    ASSERT_TRUE(older && newer);
    EXPECT_EQ(service.post(keyDown(0)), TapVerdict::pass);
    EXPECT_EQ(seen, "") << "taps start disabled";

    older->setEnabled(true);
    newer->setEnabled(true);
    EXPECT_EQ(service.post(keyDown(0)), TapVerdict::pass);
    EXPECT_EQ(service.post(keyDown(1)), TapVerdict::swallow);
    EXPECT_EQ(service.post(pointerMoved()), TapVerdict::pass);
    // Key 0 passes through both taps and gives "newer older "; key 1 is swallowed by the newer one
    // and adds just "newer ".
    EXPECT_EQ(seen, "newer older newer ");

    newer.reset();
    EXPECT_EQ(service.tapCount(), 1u);
    seen.clear();
    EXPECT_EQ(service.post(keyDown(1)), TapVerdict::pass);
    EXPECT_EQ(seen, "older ");
}

TEST(SimEventTapService, SystemCanRefuseDisableAndWithdrawTaps) {
    SimEventTapService service(std::make_shared<ManualClock>());
    std::vector<InputEventType> notices;
    auto callback = [&](const InputEvent& e) {
        notices.push_back(e.type);
        return TapVerdict::pass;
    };
    service.failTapCreation(InputEventType::scrollWheel);
    EXPECT_EQ(service.createTap(eventMaskBit(InputEventType::scrollWheel), callback), nullptr);
    // Lifts the refusal for this event type; until then createTap() returns null for it.
    service.failTapCreation(InputEventType::scrollWheel, false);

    auto tap = service.createTap(eventMaskBit(InputEventType::keyDown), callback);
    tap->setEnabled(true);
    // The tap's own callback gets the notice, although its mask names only keyDown.
    EXPECT_TRUE(service.systemDisablesTap(InputEventType::keyDown, InputEventType::tapDisabledByUserInput));
    EXPECT_EQ(notices, std::vector{InputEventType::tapDisabledByUserInput});
    EXPECT_FALSE(tap->isEnabled());
    EXPECT_FALSE(service.systemDisablesTap(InputEventType::keyDown)) << "already off";

    service.refuseEnabling();
    tap->setEnabled(true);
    // Compared with false rather than negated, because the result is optional: empty means no tap
    // for that type, as the scrollWheel check at the end shows.
    EXPECT_EQ(service.isTapEnabled(InputEventType::keyDown), false);
    service.refuseEnabling(false);
    tap->setEnabled(true);
    EXPECT_EQ(service.isTapEnabled(InputEventType::keyDown), true);

    // Unlike a disabled tap, an invalidated one cannot be switched on again, even though enabling
    // is no longer refused.
    service.invalidateTaps();
    tap->setEnabled(true);
    EXPECT_FALSE(tap->isValid());
    EXPECT_FALSE(tap->isEnabled());
    EXPECT_EQ(service.isTapEnabled(InputEventType::scrollWheel), std::nullopt);
}

TEST(SimHotkeyService, NewestHandlerHearsRegisteredCombinationsOnly) {
    SimHotkeyService service;
    std::vector<std::string> heard;
    auto first = service.installPressedHandler([&](const HotkeyID&) { heard.push_back("first"); });
    auto second = service.installPressedHandler([&](const HotkeyID& id) { heard.push_back(std::to_string(id.id)); });
    auto key = service.registerHotkey(49, 0x0100, {0x4F52564E, 7});
    ASSERT_TRUE(key.has_value());
    // The clash is on the key and modifier values; a different ID does not make the combination
    // free.
    EXPECT_FALSE(service.registerHotkey(49, 0x0100, {0x4F52564E, 8}).has_value()) << "already registered";

    EXPECT_FALSE(service.press(49, 0x0200));
    EXPECT_TRUE(service.press(49, 0x0100));
    // Dropping the newest handler lets the older one hear the next press, so the record reads "7"
    // and then "first".
    second.reset();
    EXPECT_TRUE(service.press(49, 0x0100));
    EXPECT_EQ(heard, (std::vector<std::string>{"7", "first"}));

    key.reset();
    // The first handler is still installed, so this press fails for lack of a registration.
    EXPECT_FALSE(service.press(49, 0x0100));
    EXPECT_EQ(service.registrationCount(), 0u);
}

} // namespace
} // namespace orvane::sim
