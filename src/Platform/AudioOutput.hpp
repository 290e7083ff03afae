#pragma once

#include "Base/Support/Signal.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

// A PCM sample format: 32-bit float samples at `sampleRate` with `channelCount` channels.
struct AudioFormat {
    double sampleRate = 48'000;
    int channelCount = 2;
    friend bool operator==(const AudioFormat&, const AudioFormat&) = default;
};

// Fills a playback stream. Called on the audio thread, never on the main thread: it must not block or allocate.
class AudioRenderSource {
public:
    virtual ~AudioRenderSource() = default;
    // Writes `frames` interleaved frames of the stream's format.
    virtual void render(float* interleaved, std::size_t frames) noexcept = 0;
};

// How long a stream should keep running past the end of its last sound, so what the output still buffers reaches
// the speaker before the stream stops.
inline constexpr double kStreamTailSeconds = 0.25;

// A low-latency playback stream on the default output. Main thread only.
class AudioOutputStream {
public:
    virtual ~AudioOutputStream() = default;
    // Starts (or resumes) playback; nullopt once running, else a description of why the output would not start.
    virtual std::optional<std::string> start() = 0;
    // Stops playback. Once it returns, the render source is not called again until the next start().
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

// The computer's sound output. Main thread only.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // The identifier of the current default output device, or nullopt when there is none (or no sound server).
    virtual std::optional<std::string> defaultOutputDevice() = 0;
    // A stopped stream in `format` fed by `source`, or nullptr when the format cannot be played.
    virtual std::unique_ptr<AudioOutputStream> makeStream(const AudioFormat& format,
                                                          std::shared_ptr<AudioRenderSource> source) = 0;
    // Called on the main thread when the default output device changes or a stream's output went away.
    [[nodiscard]] virtual Connection observeChanges(std::function<void()> onChange) = 0;
};

} // namespace orvane
