#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/AudioOutput.hpp"

#include <memory>
#include <optional>
#include <string>

namespace orvane::linux_platform {

class PulseConnection;

// The sound output through a PulseAudio server (PipeWire serves the same protocol). Devices are the server's
// sinks, named as the server names them; the default output is its default sink. Connects on first use and
// again after the server went away; every wait for the server is bounded.
class PulseAudioOutput final : public AudioOutput {
public:
    // `server` is a server address ("unix:/run/user/1000/pulse/native"); nullopt for the user's usual server.
    explicit PulseAudioOutput(std::shared_ptr<Scheduler> scheduler, std::optional<std::string> server = std::nullopt);
    ~PulseAudioOutput() override;

    std::optional<std::string> defaultOutputDevice() override;
    std::unique_ptr<AudioOutputStream> makeStream(const AudioFormat& format,
                                                  std::shared_ptr<AudioRenderSource> source) override;
    [[nodiscard]] Connection observeChanges(std::function<void()> onChange) override;

private:
    std::shared_ptr<PulseConnection> connection_;
};

} // namespace orvane::linux_platform
