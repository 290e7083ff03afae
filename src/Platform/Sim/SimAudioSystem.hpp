#pragma once

#include "Base/Support/Signal.hpp"
#include "Platform/AudioSystem.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane::sim {

// Sound devices and streams in memory, with every failure a real machine shows switchable per device and side:
// no default device, a volume that can't be set, no mute switch, a read or write that fails, a device that
// vanishes. Change announcements are made by the test with announceChange().
class SimAudioSystem final : public AudioSystem {
public:
    // One side (output or input) of a simulated device.
    struct Side {
        std::optional<float> volume = 1.0f;
        bool volumeSettable = true;
        bool volumeReadFails = false;
        bool volumeWriteFails = false;
        bool hasMute = true;
        bool muted = false;
        bool muteReadFails = false;
        bool muteWriteFails = false;
    };
    struct Device {
        AudioDevice info;
        Side output;
        Side input;
    };

    std::vector<AudioDevice> devices() override;
    std::optional<std::string> defaultDevice(AudioScope scope) override;
    bool setDefaultDevice(AudioScope scope, const std::string& uid) override;
    bool hasSettableVolume(const std::string& uid, AudioScope scope) override;
    std::optional<float> volume(const std::string& uid, AudioScope scope) override;
    bool setVolume(const std::string& uid, AudioScope scope, float volume) override;
    bool hasMute(const std::string& uid, AudioScope scope) override;
    std::optional<bool> isMuted(const std::string& uid, AudioScope scope) override;
    bool setMuted(const std::string& uid, AudioScope scope, bool muted) override;
    std::vector<AudioClient> clients() override;
    std::optional<float> clientVolume(std::uint32_t client) override;
    bool setClientVolume(std::uint32_t client, float volume) override;
    std::string clientVolumeGroup(std::uint32_t client) override;
    std::optional<float> keptVolume(const std::string& group) override;
    bool setKeptVolume(const std::string& group, std::optional<float> volume) override;
    [[nodiscard]] Connection observeChanges(std::function<void()> onChange) override;

    // Scripting.
    // Adds a device (or replaces the one with the same UID) and gives access to it.
    Device& addDevice(AudioDevice info);
    // An output with one stream and a settable volume and mute.
    Device& addOutput(const std::string& uid, const std::string& name,
                      AudioTransport transport = AudioTransport::builtIn);
    // An input with one stream and a settable volume and mute.
    Device& addInput(const std::string& uid, const std::string& name,
                     AudioTransport transport = AudioTransport::builtIn);
    // The device with this UID; it must exist.
    Device& device(const std::string& uid);
    // The device unplugged: gone from the list, and every call about it fails.
    void removeDevice(const std::string& uid);
    void setDefault(AudioScope scope, std::optional<std::string> uid);
    // While set, setting the default device of the scope fails.
    void failSettingDefault(AudioScope scope, bool fails);
    // While set, the default device of the scope can't be read.
    void failReadingDefault(AudioScope scope, bool fails);
    // Adds a stream; its volume starts at `volume`, or at the one kept for its volume group when there is one (as a
    // server gives it to a stream that asks for no volume of its own).
    void addClient(AudioClient client, float volume = 1.0f, std::string group = {});
    void removeClient(std::uint32_t id);
    // While set, the stream's volume can't be read or written.
    void failClientVolume(std::uint32_t id, bool fails);
    // While false, a stream volume that is set is not kept for its group at once: the server keeps it later, as
    // the test then does with keepVolume().
    void keepVolumesAtOnce(bool atOnce) { keepAtOnce_ = atOnce; }
    // The server keeps this volume for the group's next streams (nullopt: none).
    void keepVolume(const std::string& group, std::optional<float> volume);
    void announceChange() { changes_.emit(); }

    // Inspection.
    int volumeWrites() const { return volumeWrites_; }
    int muteWrites() const { return muteWrites_; }
    int keptVolumeWrites() const { return keptWrites_; }

private:
    struct Client {
        AudioClient info;
        float volume = 1.0f;
        bool fails = false;
        std::string group;
    };
    Side* side(const std::string& uid, AudioScope scope);
    static int index(AudioScope scope) { return scope == AudioScope::output ? 0 : 1; }

    std::vector<Device> devices_;
    std::optional<std::string> defaults_[2];
    bool defaultSetFails_[2] = {false, false};
    bool defaultReadFails_[2] = {false, false};
    std::map<std::uint32_t, Client> clients_;
    std::map<std::string, float> kept_;
    bool keepAtOnce_ = true;
    int keptWrites_ = 0;
    Signal<> changes_;
    int volumeWrites_ = 0;
    int muteWrites_ = 0;
};

} // namespace orvane::sim
