#pragma once

#include "Platform/AudioSystem.hpp"

#include <string>

namespace orvane::linux_platform {

// The properties of a sink or source that tell how it is attached (PulseAudio's "device.*" properties and the
// active port's name).
struct PulseDeviceProperties {
    std::string bus;        // device.bus: "pci", "usb", "bluetooth" …
    std::string api;        // device.api: "alsa", "bluez" …
    std::string formFactor; // device.form_factor: "internal", "headset" …
    std::string deviceClass; // device.class: "sound", "abstract", "monitor" …
    std::string profile;    // device.profile.name, or the Bluetooth profile
    std::string port;       // the active port's name
};

// How the device is attached. HDMI and DisplayPort ports sit on the same sound card as the built-in jacks, so the
// port and profile decide before the bus does.
AudioTransport pulseTransport(const PulseDeviceProperties& properties);

} // namespace orvane::linux_platform
