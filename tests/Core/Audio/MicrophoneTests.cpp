/*
 * Checks muting of the default microphone on a simulated audio system, along two paths: the
 * device's own mute switch, and, where there is none, a level of zero with the former level kept
 * in preferences. The fixture and the microphone share the same simulated system and preferences,
 * so a test scripts the device, toggles, and then looks at the device state and the saved key.
 */
#include "Core/Audio/Microphone.hpp"

#include "Platform/Sim/SimAudioSystem.hpp"
#include "Platform/Sim/SimPreferences.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace orvane {
namespace {

struct MicrophoneTest : ::testing::Test {
    MicrophoneTest() {
        sim->addInput("mic", "Microphone").input.volume = 0.4f;
        sim->setDefault(AudioScope::input, "mic");
    }
    sim::SimAudioSystem::Side& input() { return sim->device("mic").input; }
    std::optional<double> saved() const {
        // A missing value and one that isn't a number both come back as nullopt.
        const auto value = preferences->value(Microphone::kLevelBeforeMuteKey);
        if (!value || !value->is_number()) return std::nullopt;
        return value->get<double>();
    }

    // Members are built in this order, and microphone copies both pointers, so they have to come
    // before it.
    std::shared_ptr<sim::SimAudioSystem> sim = std::make_shared<sim::SimAudioSystem>();
    std::shared_ptr<sim::SimPreferences> preferences = std::make_shared<sim::SimPreferences>();
    Microphone microphone{std::make_shared<SystemAudio>(sim, nullptr), preferences};
};

TEST_F(MicrophoneTest, UsesTheHardwareMuteAndLeavesTheLevelAlone) {
    EXPECT_EQ(microphone.isMuted(), false);
    EXPECT_TRUE(microphone.toggle());
    EXPECT_TRUE(input().muted);
    EXPECT_EQ(microphone.isMuted(), true);
    EXPECT_FLOAT_EQ(*input().volume, 0.4f);
    EXPECT_TRUE(microphone.toggle());
    EXPECT_EQ(microphone.isMuted(), false);
    EXPECT_EQ(saved(), std::nullopt);

    // A switch that can't be read leaves the level to decide.
    input().muteReadFails = true;
    // The level is still 0.4, above zero, so the answer is unmuted.
    EXPECT_EQ(microphone.isMuted(), false);
}

TEST_F(MicrophoneTest, MutesInSoftwareWithoutAMuteSwitch) {
    input().hasMute = false;
    EXPECT_EQ(microphone.isMuted(), false);
    EXPECT_TRUE(microphone.toggle());
    EXPECT_EQ(*input().volume, 0.0f);
    EXPECT_EQ(microphone.isMuted(), true);
    // The level has been through a float: 0.4f widened to double is about 0.400000006, hence the
    // tolerance.
    EXPECT_NEAR(*saved(), 0.4, 1e-6);
    EXPECT_TRUE(microphone.toggle());
    EXPECT_FLOAT_EQ(*input().volume, 0.4f);
}

TEST_F(MicrophoneTest, SoftwareUnmuteRestoresTheSavedLevelWithinRange) {
    const std::vector<std::pair<std::optional<nlohmann::json>, float>> cases{
        {std::nullopt, 0.75f}, {1.7, 1.0f}, {-0.5, 0.0f}, {"loud", 0.75f}, {0.2, 0.2f}};
    for (const auto& [stored, restored] : cases) {
        input().hasMute = false;
        // A level of zero counts as muted here, so the toggle below is an unmute.
        input().volume = 0;
        if (stored) preferences->set(Microphone::kLevelBeforeMuteKey, *stored);
        else preferences->remove(Microphone::kLevelBeforeMuteKey);
        EXPECT_TRUE(microphone.toggle());
        EXPECT_FLOAT_EQ(*input().volume, restored) << (stored ? stored->dump() : "nothing");
    }
}

TEST_F(MicrophoneTest, FailsWithoutAUsableInput) {
    input().hasMute = false;
    // With no switch the level is all there is to go by; unreadable, it gives neither a state nor
    // a toggle.
    input().volumeReadFails = true;
    EXPECT_EQ(microphone.isMuted(), std::nullopt);
    EXPECT_FALSE(microphone.toggle());
    input().volumeReadFails = false;
    input().volumeWriteFails = true;
    EXPECT_FALSE(microphone.toggle());

    sim->setDefault(AudioScope::input, std::nullopt);
    EXPECT_EQ(microphone.isMuted(), std::nullopt);
    EXPECT_FALSE(microphone.toggle());
}

} // namespace
} // namespace orvane
