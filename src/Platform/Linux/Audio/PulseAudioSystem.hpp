#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/AudioSystem.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct pa_context;
struct pa_operation;

namespace orvane::linux_platform {

class PulseConnection;

// Sound devices over a PulseAudio server (PipeWire serves the same protocol). Sinks are output devices and
// sources input devices, named by their server name; a monitor source is a hidden input. The back-end keeps a
// mirror of the server's devices, defaults and playback streams, kept current by subscriptions on the connection's
// event thread, so every call answers from the mirror at once; writes are sent without waiting and the mirror
// takes the written value straight away. Without a server every call refuses; the connection retries and the
// mirror fills again once a server answers. A stream's volume group is its entry in the stream-restore database,
// which PulseAudio's module and PipeWire's pulse server both keep and announce changes of.
class PulseAudioSystem final : public AudioSystem {
public:
    // `server` is a server address; nullopt for the user's usual server.
    PulseAudioSystem(std::shared_ptr<Scheduler> scheduler, std::optional<std::string> server);
    ~PulseAudioSystem() override;
    PulseAudioSystem(const PulseAudioSystem&) = delete;
    PulseAudioSystem& operator=(const PulseAudioSystem&) = delete;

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

    // The mirror holds a complete picture of the server.
    bool isSynchronized() override;

    struct Mirror;
    struct Refresh;
    struct KeptWrites;

private:
    // Sends one request without waiting for its answer; false when it could not be sent.
    bool send(const std::function<pa_operation*(pa_context*)>& request);

    std::unique_ptr<Mirror> mirror_;
    std::unique_ptr<Refresh> refresh_;
    std::unique_ptr<KeptWrites> keptWrites_;
    // Last, so the connection (and its event thread) goes before the state its callbacks touch.
    std::shared_ptr<PulseConnection> connection_;
};

} // namespace orvane::linux_platform
