/*
 * Checks a knob target that reads the default output or input in percent, writes clamped levels,
 * restores what it found and toggles mute on a press. A read comes before the writes because it
 * settles which device and which starting state the later write and restore work on; press can do
 * without one. When an output's own volume can't be set, the same calls go to a display's speakers
 * instead, which FakeSpeakerDisplays records.
 */
#include "Core/Audio/SystemVolumeTarget.hpp"

#include "Core/Audio/FakeSpeakerDisplays.hpp"
#include "Platform/Sim/SimAudioSystem.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

using sim::SimAudioSystem;

// An output and a microphone at known levels, with the targets over them.
struct Machine {
    Machine() {
        sim->addOutput("speakers", "Speakers").output.volume = 0.5f;
        sim->addInput("mic", "Microphone").input.volume = 0.4f;
        sim->setDefault(AudioScope::output, "speakers");
        sim->setDefault(AudioScope::input, "mic");
    }
    SimAudioSystem::Side& speakers() { return sim->device("speakers").output; }

    // The order of these members matters: audio takes sim and displays, and both targets take
    // audio. The targets exist before the constructor body adds the devices, so they have to look
    // up the default device later, when they are used.
    std::shared_ptr<SimAudioSystem> sim = std::make_shared<SimAudioSystem>();
    std::shared_ptr<testing::FakeSpeakerDisplays> displays = std::make_shared<testing::FakeSpeakerDisplays>();
    std::shared_ptr<SystemAudio> audio = std::make_shared<SystemAudio>(sim, displays);
    SystemVolumeTarget volume{audio, AudioScope::output};
    SystemVolumeTarget mic{audio, AudioScope::input};
};

struct SystemVolumeTargetTest : ::testing::Test, Machine {};

TEST_F(SystemVolumeTargetTest, ReadsTheDefaultDevicesInPercent) {
    EXPECT_EQ(volume.id(), "volume");
    EXPECT_EQ(mic.id(), "micGain");
    // 0.5f is exact in binary and gives exactly 50; 0.4f is not and gives about 40.0000006, so the
    // microphone needs a tolerance.
    EXPECT_EQ(volume.read({}), KnobReadback::value(50));
    EXPECT_NEAR(std::get<KnobReadback::Value>(mic.read({}).kind).value, 40, 1e-4);
}

TEST_F(SystemVolumeTargetTest, ExplainsWhyALevelCannotBeRead) {
    struct Case {
        const char* name;
        std::function<void(Machine&)> script;
        const char* outputReason;
        const char* inputReason;
    };
    const std::vector<Case> cases{
        {"no default device",
         [](auto& t) {
             t.sim->setDefault(AudioScope::output, std::nullopt);
             // Having no default and failing to read the default end in the same kind of reason.
             t.sim->failReadingDefault(AudioScope::input, true);
         },
         "No sound output", "No microphone"},
        {"volume can't be set",
         [](auto& t) {
             t.speakers().volumeSettable = false;
             t.sim->device("mic").input.volumeSettable = false;
         },
         "This output has fixed volume", "This microphone's level can't be set"},
        {"read error",
         [](auto& t) {
             t.speakers().volumeReadFails = true;
             t.sim->device("mic").input.volumeReadFails = true;
         },
         "Can't read this output's volume", "Can't read this microphone's level"},
        {"level not finite",
         [](auto& t) {
             // A read that succeeds but gives NaN or infinity is reported like a failed read.
             t.speakers().volume = std::numeric_limits<float>::quiet_NaN();
             t.sim->device("mic").input.volume = std::numeric_limits<float>::infinity();
         },
         "Can't read this output's volume", "Can't read this microphone's level"},
        {"device vanished",
         [](auto& t) {
             // The expected reason is the one for a level that can't be set, not the one for a
             // missing default device.
             t.sim->removeDevice("speakers");
             t.sim->removeDevice("mic");
         },
         "This output has fixed volume", "This microphone's level can't be set"},
    };
    for (const auto& c : cases) {
        // The fixture's own machine stays untouched; a new one for each case keeps the scripted
        // failures from adding up.
        Machine fresh;
        c.script(fresh);
        EXPECT_EQ(fresh.volume.read({}), KnobReadback::unavailable(c.outputReason)) << c.name;
        EXPECT_EQ(fresh.mic.read({}), KnobReadback::unavailable(c.inputReason)) << c.name;
        // A failed read leaves nothing to write to.
        EXPECT_EQ(fresh.volume.write(30), std::nullopt) << c.name;
    }
}

TEST_F(SystemVolumeTargetTest, WritesClampedLevelsAndReadsThemBack) {
    // Without this read the writes below would have no device to act on.
    ASSERT_EQ(volume.read({}), KnobReadback::value(50));
    const std::vector<std::pair<double, double>> cases{
        {25, 25}, {150, 100}, {-5, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {100, 100}};
    for (const auto& [asked, applied] : cases) {
        const auto result = volume.write(asked);
        ASSERT_TRUE(result) << asked;
        // As fractions the applied levels are 0.25, 1 and 0, which a float holds exactly, so the
        // way through the device adds no rounding. NaN is applied as 0.
        EXPECT_DOUBLE_EQ(*result, applied) << asked;
        EXPECT_FLOAT_EQ(*speakers().volume, static_cast<float>(applied / 100)) << asked;
    }
}

TEST_F(SystemVolumeTargetTest, RaisingAMutedOutputUnmutesButTurningToZeroDoesNotMute) {
    speakers().muted = true;
    speakers().volume = 0;
    ASSERT_EQ(volume.read({}), KnobReadback::value(0));
    // Writing zero doesn't raise the level, so the mute stays on.
    EXPECT_EQ(volume.write(0), 0);
    EXPECT_TRUE(speakers().muted);
    // The result is what the device holds, not what was asked: 1 % is stored as the float nearest
    // 0.01 and then turned back into percent.
    EXPECT_EQ(volume.write(1), std::optional<double>(static_cast<double>(0.01f) * 100));
    EXPECT_FALSE(speakers().muted);
    EXPECT_TRUE(volume.write(0));
    EXPECT_FALSE(speakers().muted);
}

TEST_F(SystemVolumeTargetTest, RestorePutsTheLevelAndTheMuteStateBack) {
    speakers().muted = true;
    // A muted output still reports its level, 50, rather than 0.
    ASSERT_EQ(volume.read({}), KnobReadback::value(50));
    ASSERT_TRUE(volume.write(80));
    // The write cleared the mute as well as moving the level, so the restore has two things to
    // undo.
    ASSERT_FALSE(speakers().muted);
    volume.restore(50);
    EXPECT_FLOAT_EQ(*speakers().volume, 0.5f);
    EXPECT_TRUE(speakers().muted);

    // Already in the state found at reading: the switch is not written again.
    const int muteWrites = sim->muteWrites();
    volume.restore(50);
    EXPECT_EQ(sim->muteWrites(), muteWrites);
}

// A sound server lets an output go past 100 %; cancelling a turn puts that level back, not 100 %.
TEST_F(SystemVolumeTargetTest, RestoreBringsBackABoostedLevelExactly) {
    speakers().volume = 1.2f;
    const KnobReadback read = volume.read({});
    const auto* found = std::get_if<KnobReadback::Value>(&read.kind);
    ASSERT_NE(found, nullptr);
    // Moves the device off its boosted level, so that the restore has something to bring back.
    ASSERT_TRUE(volume.write(90));
    volume.restore(found->value);
    // Compared without tolerance: the level has to survive the trip to percent and back, and
    // restore must not apply the limit of 100 that write does.
    EXPECT_EQ(*speakers().volume, 1.2f);

    // Turning still stays within 100 %.
    ASSERT_EQ(volume.write(130), 100);
}

TEST_F(SystemVolumeTargetTest, WritesAreRefusedWhenTheDeviceFails) {
    ASSERT_EQ(volume.read({}), KnobReadback::value(50));
    speakers().volumeWriteFails = true;
    EXPECT_EQ(volume.write(60), std::nullopt);
    speakers().volumeWriteFails = false;
    speakers().volumeReadFails = true;
    // Writing works again at this point; a level that can't be read is enough to refuse.
    EXPECT_EQ(volume.write(60), std::nullopt);
    speakers().volumeReadFails = false;
    sim->removeDevice("speakers");
    EXPECT_EQ(volume.write(60), std::nullopt);
    // Neither call returns anything to check. With the device gone they must simply do no harm,
    // and reaching the end of the test shows that.
    volume.restore(50);
    volume.press();
}

TEST_F(SystemVolumeTargetTest, PressTogglesMuteReadingFirstWhenNeeded) {
    // Nothing has been read yet, so the press has to find the default output by itself.
    volume.press();
    EXPECT_TRUE(speakers().muted);
    volume.press();
    EXPECT_FALSE(speakers().muted);
    mic.press();
    EXPECT_TRUE(sim->device("mic").input.muted);
    // The press went to the mute switch, so the level is as before.
    EXPECT_FLOAT_EQ(*sim->device("mic").input.volume, 0.4f);

    // Without a mute switch a press does nothing.
    speakers().hasMute = false;
    const int writes = sim->muteWrites();
    volume.press();
    EXPECT_EQ(sim->muteWrites(), writes);
}

// Makes an HDMI output with fixed volume the default, which sends the target down the display
// path. Display 7 is the sole candidate, so it is found even though screenList is empty.
struct DisplaySpeakersTest : SystemVolumeTargetTest {
    DisplaySpeakersTest() {
        auto& hdmi = sim->addOutput("hdmi", "Studio Display", AudioTransport::hdmi);
        hdmi.output.volumeSettable = false;
        sim->setDefault(AudioScope::output, "hdmi");
        displays->levels[7] = {40, 100};
    }
};

TEST_F(DisplaySpeakersTest, TurnsTheDisplaySpeakersOverDdc) {
    ASSERT_EQ(volume.read({}), KnobReadback::value(40));
    EXPECT_EQ(volume.write(55), 55);
    volume.restore(40);
    // The restore reaches the display as an ordinary write in percent, after the one from the
    // turn.
    EXPECT_EQ(displays->writes, (std::vector<std::pair<std::uint32_t, double>>{{7, 55}, {7, 40}}));
}

TEST_F(DisplaySpeakersTest, PressMutesAndRestoresTheRememberedLevel) {
    ASSERT_EQ(volume.read({}), KnobReadback::value(40));
    volume.press();
    volume.press();
    // Display speakers are muted by writing 0; the second press writes back the 40 that the first
    // one replaced.
    EXPECT_EQ(displays->writes, (std::vector<std::pair<std::uint32_t, double>>{{7, 0}, {7, 40}}));

    displays->writes.clear();
    displays->levels[7].current = 0;
    // A new target has no remembered level and finds the speakers at 0, so its press is an unmute
    // and falls back to 30.
    SystemVolumeTarget fresh{audio, AudioScope::output};
    fresh.press();
    EXPECT_EQ(displays->writes, (std::vector<std::pair<std::uint32_t, double>>{{7, 30}}));
}

TEST_F(DisplaySpeakersTest, FindsTheDisplayByNameOrAsTheOnlyCandidate) {
    displays->levels[9] = {10, 50};
    // Two candidates and no screen named like the device: no speakers.
    EXPECT_EQ(audio->displaySpeakers("hdmi"), std::nullopt);
    EXPECT_EQ(volume.read({}), KnobReadback::unavailable("This output has fixed volume"));
    displays->screenList = {{3, "Built-in"}, {9, "Studio Display"}, {7, "Studio Display"}};
    // Displays 9 and 7 both bear the device's name; the expected one is the first in the list, not
    // the lower id.
    EXPECT_EQ(audio->displaySpeakers("hdmi"), 9u);
    // A level of 10 out of a maximum of 50 is 20 %.
    EXPECT_EQ(volume.read({}), KnobReadback::value(20));
    // Only HDMI and DisplayPort outputs can be a display's speakers.
    sim->device("hdmi").info.transport = AudioTransport::usb;
    EXPECT_EQ(audio->displaySpeakers("hdmi"), std::nullopt);
    sim->device("hdmi").info.transport = AudioTransport::displayPort;
    // Screen 9 keeps its matching name but has no speakers any more, so the search has to end at
    // 7.
    displays->levels.erase(9);
    EXPECT_EQ(audio->displaySpeakers("hdmi"), 7u);
}

} // namespace
} // namespace orvane
