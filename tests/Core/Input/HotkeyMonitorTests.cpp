/*
 * Drives HotkeyMonitor against a simulated hotkey service: a chord is registered and pressed, then
 * the monitor is destroyed, and refusals are forced at either stage of creation. The service's own
 * counts of registrations and handlers show whether anything was left behind.
 */
#include "Core/Input/HotkeyMonitor.hpp"

#include "Core/Actions/SyntheticInput.hpp"
#include "Platform/Sim/SimHotkeyService.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

constexpr std::uint16_t keySpace = 49;
const KeyChord commandShiftSpace{keySpace, KeyChord::Modifiers::command | KeyChord::Modifiers::shift};

TEST(HotkeyMonitor, RegistersTheChordUnderTheProgramsSignatureWhileItLives) {
    sim::SimHotkeyService service;
    int toggles = 0;
    auto monitor = HotkeyMonitor::create(service, commandShiftSpace, [&] { ++toggles; });
    ASSERT_NE(monitor, nullptr);

    std::optional<HotkeyID> heard;
    {
        // While the spy is installed it receives the press and the monitor's callback does not,
        // which is why three successful presses leave toggles at 2. The enclosing scope removes
        // the spy before the next press.
        auto spy = service.installPressedHandler([&](const HotkeyID& id) { heard = id; });
        EXPECT_TRUE(service.press(keySpace, 0x0300));
    }
    EXPECT_EQ(heard, (HotkeyID{static_cast<std::uint32_t>(SyntheticInput::marker), 1}));

    EXPECT_FALSE(service.press(keySpace, 0x0100));
    EXPECT_TRUE(service.press(keySpace, 0x0300));
    EXPECT_TRUE(service.press(keySpace, 0x0300));
    EXPECT_EQ(toggles, 2);

    monitor.reset();
    EXPECT_EQ(service.registrationCount(), 0u);
    EXPECT_EQ(service.handlerCount(), 0u);
    EXPECT_FALSE(service.press(keySpace, 0x0300));
}

TEST(HotkeyMonitor, GivesNoMonitorWhenTheSystemRefuses) {
    sim::SimHotkeyService service;
    service.failHandlerInstallation();
    EXPECT_EQ(HotkeyMonitor::create(service, commandShiftSpace, [] {}), nullptr);
    EXPECT_EQ(service.registrationCount(), 0u);

    // Switching the failure off lets creation get as far as registering the chord, which the
    // already taken combination then refuses.
    service.failHandlerInstallation(false);
    service.takeCombination(keySpace, 0x0300);
    EXPECT_EQ(HotkeyMonitor::create(service, commandShiftSpace, [] {}), nullptr);
    EXPECT_EQ(service.handlerCount(), 0u) << "the handler goes with the refused registration";
}

TEST(HotkeyMonitor, TranslatesChordModifiers) {
    using M = KeyChord::Modifiers;
    // The four bits add up: 0x0100 + 0x0200 + 0x0800 + 0x1000 is the 0x1B00 expected for 15.
    const std::pair<M, std::uint32_t> cases[] = {
        {M{0}, 0},
        {M::command, 0x0100},
        {M::shift, 0x0200},
        {M::option, 0x0800},
        {M::control, 0x1000},
        {M::command | M::shift, 0x0300},
        {M{15}, 0x1B00},
        {M{16 | 1}, 0x0100}, // bits beyond the four modifiers mean nothing here
    };
    for (const auto& [modifiers, expected] : cases) {
        EXPECT_EQ(HotkeyMonitor::hotkeyModifiers(modifiers), expected) << modifiers.rawValue;
    }
}

} // namespace
} // namespace orvane
