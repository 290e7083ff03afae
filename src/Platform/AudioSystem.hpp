#pragma once

#include "Base/Support/Signal.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// Which side of a sound device a call is about.
enum class AudioScope { output, input };

// How a sound device is attached.
enum class AudioTransport { unknown, builtIn, usb, bluetooth, bluetoothLE, hdmi, displayPort, virtualDevice };

// One sound device as the sound server lists it. A device may have an output side, an input side or both.
struct AudioDevice {
    // Stable identifier, unique among the devices.
    std::string uid;
    // The name shown to the user; nullopt when the server gave none.
    std::optional<std::string> name;
    AudioTransport transport = AudioTransport::unknown;
    int outputStreams = 0;
    int inputStreams = 0;
    // Devices the user never picks directly (such as a monitor of an output).
    bool hidden = false;
    bool operator==(const AudioDevice&) const = default;
};

// One stream of some process playing to an output.
struct AudioClient {
    // The stream's identifier on the sound server.
    std::uint32_t id = 0;
    // The process that owns the stream; 0 when the server does not know it.
    std::int32_t pid = 0;
    // The output device it plays to.
    std::string device;
    // Playing now (not paused).
    bool running = false;
    bool operator==(const AudioClient&) const = default;
};

// The computer's sound devices and the streams playing to them. Every call answers at once from what the back-end
// already knows; writes go out without waiting for the sound server and read back as written. Main thread only.
// Volumes are the device's scalar, 0 to 1 (a server that amplifies may report more than 1).
class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    virtual std::vector<AudioDevice> devices() = 0;
    // The default device of the scope; nullopt when there is none or it can't be read.
    virtual std::optional<std::string> defaultDevice(AudioScope scope) = 0;
    virtual bool setDefaultDevice(AudioScope scope, const std::string& uid) = 0;

    // Whether the device has a volume in the scope that can be set.
    virtual bool hasSettableVolume(const std::string& uid, AudioScope scope) = 0;
    // nullopt when there is no such volume or it can't be read.
    virtual std::optional<float> volume(const std::string& uid, AudioScope scope) = 0;
    virtual bool setVolume(const std::string& uid, AudioScope scope, float volume) = 0;

    // Whether the device has a mute switch in the scope that can be set.
    virtual bool hasMute(const std::string& uid, AudioScope scope) = 0;
    // nullopt when there is no such switch or it can't be read.
    virtual std::optional<bool> isMuted(const std::string& uid, AudioScope scope) = 0;
    virtual bool setMuted(const std::string& uid, AudioScope scope, bool muted) = 0;

    // Every stream playing to an output.
    virtual std::vector<AudioClient> clients() = 0;
    virtual std::optional<float> clientVolume(std::uint32_t client) = 0;
    // The server may keep the volume set on a stream for the next streams like it (of the same app or role), under
    // the name of their volume group, and also keeps it when the stream's volume is set from here.
    virtual bool setClientVolume(std::uint32_t client, float volume) = 0;
    // The stream's volume group; empty when the server keeps no volume for it.
    virtual std::string clientVolumeGroup(std::uint32_t client) = 0;
    // The volume the group's next streams start at; nullopt when the server keeps none for the group.
    virtual std::optional<float> keptVolume(const std::string& group) = 0;
    // Sets the volume the group's next streams start at (nullopt: none kept, they start at their own), leaving the
    // streams playing now alone. It takes effect after whatever the server keeps from the stream volumes set before
    // it, so it has the last word.
    virtual bool setKeptVolume(const std::string& group, std::optional<float> volume) = 0;

    // Whether what the calls answer is the server's state: false while a back-end has yet to hear it all (or has lost
    // it), when an empty list or a missing kept volume says nothing.
    virtual bool isSynchronized() { return true; }
    // Called on the main thread after the devices, defaults, levels or streams changed (or the server came or went).
    [[nodiscard]] virtual Connection observeChanges(std::function<void()> onChange) = 0;
};

} // namespace orvane
