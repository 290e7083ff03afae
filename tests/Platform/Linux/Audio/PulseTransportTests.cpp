/*
 * Calls pulseTransport() on a table of hand-built device properties and compares each answer with
 * the AudioTransport its row names.
 */
#include "Platform/Linux/Audio/PulseTransport.hpp"

#include <gtest/gtest.h>

namespace orvane::linux_platform {
namespace {

TEST(PulseTransportTest, TellsHowADeviceIsAttached) {
    struct Case {
        PulseDeviceProperties properties;
        AudioTransport transport;
    };
    // The strings fill PulseDeviceProperties by position, so reordering its fields would change
    // what the rows mean. The DisplayPort row shares its first four strings with the HDMI one and
    // has an empty fifth, so only "DisplayPort-Output" can tell it apart. A row of empty strings
    // must give unknown.
    const std::vector<Case> cases{
        {{"pci", "alsa", "internal", "sound", "analog-stereo", "analog-output-speaker"}, AudioTransport::builtIn},
        {{"pci", "alsa", "", "sound", "hdmi-stereo", "hdmi-output-0"}, AudioTransport::hdmi},
        {{"pci", "alsa", "", "sound", "", "DisplayPort-Output"}, AudioTransport::displayPort},
        {{"usb", "alsa", "headset", "sound", "analog-stereo", ""}, AudioTransport::usb},
        {{"bluetooth", "bluez", "headset", "sound", "a2dp-sink", "headset-output"}, AudioTransport::bluetooth},
        {{"", "bluez", "", "", "bap-sink", ""}, AudioTransport::bluetoothLE},
        {{"", "", "", "abstract", "", ""}, AudioTransport::virtualDevice},
        {{"", "", "", "monitor", "", ""}, AudioTransport::virtualDevice},
        {{"", "", "", "", "", ""}, AudioTransport::unknown},
    };
    for (const auto& c : cases) {
        // A mismatch doesn't end the loop, so one run reports every failing row; one with neither
        // bus nor port shows as "/".
        EXPECT_EQ(pulseTransport(c.properties), c.transport) << c.properties.bus << "/" << c.properties.port;
    }
}

} // namespace
} // namespace orvane::linux_platform
