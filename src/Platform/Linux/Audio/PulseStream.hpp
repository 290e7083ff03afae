#pragma once

#include "Platform/AudioOutput.hpp"
#include "Platform/Linux/Audio/PulseConnection.hpp"

#include <memory>
#include <optional>
#include <string>

struct pa_stream;

namespace orvane::linux_platform {

// A low-latency playback stream on the default sink, filled by a render source on the server connection's event
// thread. Stopping corks the stream (the sink may then suspend); starting uncorks it, or reconnects it after the
// server dropped it. Nothing here waits for the server: starting asks for the stream and counts as running at
// once; a stream the server then refuses stops running, and the next start reports why.
class PulseStream final : public AudioOutputStream {
public:
    PulseStream(std::shared_ptr<PulseConnection> connection, AudioFormat format,
                std::shared_ptr<AudioRenderSource> source);
    ~PulseStream() override;
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    std::optional<std::string> start() override;
    void stop() override;
    bool isRunning() const override;

private:
    struct Callbacks;
    friend struct Callbacks;

    bool isReadyLocked() const;
    std::optional<std::string> connectLocked();
    void dropStreamLocked();
    void fillLocked(std::size_t bytes);

    std::shared_ptr<PulseConnection> connection_;
    AudioFormat format_;
    std::shared_ptr<AudioRenderSource> source_;
    pa_stream* stream_ = nullptr;
    // Guarded by the event thread's lock.
    bool running_ = false;
    bool wasReady_ = false;
    std::optional<std::string> failure_;
};

} // namespace orvane::linux_platform
