/*
 * Classifies how a sound device is attached through a chain of tests where the first match wins,
 * so their order settles devices that fit several.
 */
#include "Platform/Linux/Audio/PulseTransport.hpp"

#include <algorithm>
#include <cctype>

namespace orvane::linux_platform {
namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The word must be lower case, since only the properties are lowered before the search.
bool mentions(const PulseDeviceProperties& p, const char* word) {
    return lower(p.port).find(word) != std::string::npos || lower(p.profile).find(word) != std::string::npos;
}

} // namespace

AudioTransport pulseTransport(const PulseDeviceProperties& p) {
    if (p.bus == "bluetooth" || p.api == "bluez") {
        // LE Audio runs over the Basic Audio Profile.
        return mentions(p, "bap") ? AudioTransport::bluetoothLE : AudioTransport::bluetooth;
    }
    if (mentions(p, "displayport")) return AudioTransport::displayPort;
    // A port named "hdmi-output-0" on bus "pci" returns here and does not reach the builtIn test
    // below.
    if (mentions(p, "hdmi")) return AudioTransport::hdmi;
    if (p.bus == "usb") return AudioTransport::usb;
    if (p.deviceClass == "abstract" || p.deviceClass == "monitor") return AudioTransport::virtualDevice;
    if (p.formFactor == "internal" || p.bus == "pci" || p.bus == "isa" || p.bus == "platform") {
        return AudioTransport::builtIn;
    }
    return AudioTransport::unknown;
}

} // namespace orvane::linux_platform
