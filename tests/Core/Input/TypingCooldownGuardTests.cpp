/*
 * Checks that a typing key starts a cooldown of fixed length and that modifier keys neither start
 * nor extend one, with times passed in as plain numbers.
 */
#include "Core/Input/TypingCooldownGuard.hpp"

#include "Platform/ModifierKeyCodes.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

constexpr std::int64_t kKeyA = 0;

TEST(TypingCooldownGuard, CoolsDownForItsPeriodAfterATypingKey) {
    TypingCooldownGuard guard(0.35);
    EXPECT_FALSE(guard.isCoolingDown(0));

    guard.recordKeyDown(kKeyA, 1.0);
    struct {
        double at;
        bool cooling;
    } const cases[] = {
        {1.0, true}, {1.349, true}, {1.35, false}, {2.0, false},
        {0.999, false}, // a time before the key press is not cooling down
    };
    for (const auto& c : cases) EXPECT_EQ(guard.isCoolingDown(c.at), c.cooling) << c.at;

    guard.reset();
    EXPECT_FALSE(guard.isCoolingDown(1.0));
}

TEST(TypingCooldownGuard, ModifierKeysNeverCountAsTyping) {
    for (std::int64_t code : {54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 179}) {
        EXPECT_TRUE(TypingCooldownGuard::isModifierKeyCode(code)) << code;
    }
    // 53, 64, 178 and 180 border the accepted codes, so a range one too wide fails here.
    for (std::int64_t code : {0, 49, 53, 64, 178, 180, -1}) {
        EXPECT_FALSE(TypingCooldownGuard::isModifierKeyCode(code)) << code;
    }

    TypingCooldownGuard guard;
    guard.recordKeyDown(kKeyA, 1.0);
    guard.recordKeyDown(modifier_key_codes::shift, 1.3);
    // Had shift at 1.3 moved the timestamp, 1.35 would lie only 0.05 after it and still be
    // cooling.
    EXPECT_EQ(guard.lastTypingKeystrokeTimestamp, 1.0);
    EXPECT_FALSE(guard.isCoolingDown(1.35));
}

} // namespace
} // namespace orvane
