/*
 * Checks how AudioInventory lists sound devices and switches the default output, using a simulated
 * audio system in place of real hardware. Each test gets a new fixture, sets up devices and
 * failures on the simulator, calls the inventory, and compares the returned lists or messages with
 * the simulator's defaults. The inventory and the test share one simulator, so changes made
 * between calls show up in the next result. Within a test the steps build on each other: defaults
 * and armed failures stay until they are changed.
 */
#include "Core/Audio/AudioInventory.hpp"

#include "Platform/Sim/SimAudioSystem.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct AudioInventoryTest : ::testing::Test {
    std::shared_ptr<sim::SimAudioSystem> sim = std::make_shared<sim::SimAudioSystem>();
    // Must stay declared after sim: members are initialised in declaration order, and this one
    // takes the pointer.
    AudioInventory inventory{sim};
};

TEST_F(AudioInventoryTest, ListsUsableDevicesOfOneSide) {
    sim->addOutput("out", "Speakers");
    sim->addInput("in", "Microphone");
    sim->addDevice({"both", "Headset", AudioTransport::usb, 1, 1, false});
    // Unlike the headset, which appears on both sides, this entry must appear in neither list.
    sim->addDevice({"monitor", "Monitor of Speakers", AudioTransport::virtualDevice, 0, 1, true});
    const auto uids = [](const std::vector<AudioDevice>& list) {
        std::vector<std::string> out;
        for (const auto& d : list) out.push_back(d.uid);
        return out;
    };
    EXPECT_EQ(uids(inventory.devices(false)), (std::vector<std::string>{"out", "both"}));
    EXPECT_EQ(uids(inventory.devices(true)), (std::vector<std::string>{"in", "both"}));
}

TEST_F(AudioInventoryTest, OffersTheFirstEightNamedOutputsWithTheActiveOneMarked) {
    for (int i = 0; i < 9; ++i) sim->addOutput("out" + std::to_string(i), "Output " + std::to_string(i));
    sim->device("out1").info.name = std::nullopt;
    sim->device("out2").info.name = "";
    sim->device("out3").info.name = std::string(45, 'a') + "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
    sim->device("out4").info.name = std::string(39, 'b') + "e\xCC\x81xyz";
    sim->setDefault(AudioScope::output, "out5");

    const auto outputs = inventory.outputs();
    std::vector<std::string> uids;
    for (const auto& o : outputs) uids.push_back(o.uid);
    // The limit of eight counts before unnamed devices are dropped: out0 to out7 are taken, out1
    // (no name) and out2 (empty name) fall out, and out8 doesn't move up, which leaves six.
    EXPECT_EQ(uids, (std::vector<std::string>{"out0", "out3", "out4", "out5", "out6", "out7"}));
    EXPECT_EQ(outputs[1].title, std::string(40, 'a'));
    // The fortieth character is "e" with its combining accent, kept whole.
    EXPECT_EQ(outputs[2].title, std::string(39, 'b') + "e\xCC\x81");
    for (const auto& o : outputs) EXPECT_EQ(o.isActive, o.uid == "out5") << o.uid;

    sim->failReadingDefault(AudioScope::output, true);
    // When the default can't be read, no output is marked, not even out5.
    for (const auto& o : inventory.outputs()) EXPECT_FALSE(o.isActive) << o.uid;
}

struct SwitchOutputTest : AudioInventoryTest {
    SwitchOutputTest() {
        sim->addOutput("speakers", "Speakers");
        sim->addOutput("headset", "Headset", AudioTransport::bluetooth);
        // Registered ahead of the built-in microphone, so taking simply the first input that isn't
        // Bluetooth would give the wrong one.
        sim->addInput("usb-mic", "USB Microphone", AudioTransport::usb);
        sim->addInput("headset-mic", "Headset Microphone", AudioTransport::bluetooth);
        sim->addInput("internal-mic", "Internal Microphone", AudioTransport::builtIn);
        sim->setDefault(AudioScope::output, "speakers");
        sim->setDefault(AudioScope::input, "headset-mic");
    }
};

TEST_F(SwitchOutputTest, SwitchesTheDefaultOutput) {
    EXPECT_EQ(inventory.switchOutput("headset", false), std::nullopt);
    EXPECT_EQ(sim->defaultDevice(AudioScope::output), "headset");
    EXPECT_EQ(sim->defaultDevice(AudioScope::input), "headset-mic");
    EXPECT_EQ(inventory.switchOutput("gone", false), "Sound output disconnected");
    // An existing device that is only an input is refused like a missing one.
    EXPECT_EQ(inventory.switchOutput("usb-mic", false), "Sound output disconnected");
    sim->failSettingDefault(AudioScope::output, true);
    EXPECT_EQ(inventory.switchOutput("speakers", false), "Sound output disconnected");
    EXPECT_EQ(sim->defaultDevice(AudioScope::output), "headset");
}

TEST_F(SwitchOutputTest, ABluetoothOutputKeepsTheBuiltInMicrophoneWhenAsked) {
    EXPECT_EQ(inventory.switchOutput("headset", true), std::nullopt);
    EXPECT_EQ(sim->defaultDevice(AudioScope::input), "internal-mic");

    // Not Bluetooth: the input is left alone.
    sim->setDefault(AudioScope::input, "headset-mic");
    EXPECT_EQ(inventory.switchOutput("speakers", true), std::nullopt);
    EXPECT_EQ(sim->defaultDevice(AudioScope::input), "headset-mic");

    sim->failSettingDefault(AudioScope::input, true);
    // The output switch isn't undone when the microphone can't be set; the message reports the
    // half that failed.
    EXPECT_EQ(inventory.switchOutput("headset", true), "Output switched; built-in mic unavailable");
    EXPECT_EQ(sim->defaultDevice(AudioScope::output), "headset");

    // No built-in microphone at all: the switch still went out.
    sim->removeDevice("internal-mic");
    sim->device("headset").info.transport = AudioTransport::bluetoothLE;
    // Setting the input would still fail here, yet no message comes back.
    EXPECT_EQ(inventory.switchOutput("headset", true), std::nullopt);
    EXPECT_EQ(sim->defaultDevice(AudioScope::input), "headset-mic");
}

} // namespace
} // namespace orvane
