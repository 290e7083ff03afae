/*
 * Plays an AudioRenderSource through a PulseAudio playback stream that asks for samples as it
 * needs them. start() connects a new stream, lets a pending one go on, or flushes and uncorks a
 * ready one; the event thread then calls Callbacks::write, and fillLocked() renders into the
 * stream's buffer. start(), stop(), isRunning() and the destructor take the connection's lock,
 * which the event thread holds during callbacks, so both sides can share running_, wasReady_,
 * failure_ and stream_.
 */
#include "Platform/Linux/Audio/PulseStream.hpp"

#include <pulse/channelmap.h>
#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace orvane::linux_platform {
namespace {

// 10 ms of buffered sound, refilled in 5 ms requests: a tick reaches the speaker about 10 ms after it is started.
constexpr double kTargetLatencySeconds = 0.010;
constexpr double kRequestSeconds = 0.005;

void release(pa_operation* op) {
    if (op) pa_operation_unref(op);
}

} // namespace

struct PulseStream::Callbacks {
    static void state(pa_stream* stream, void* userdata) {
        auto* self = static_cast<PulseStream*>(userdata);
        const auto state = pa_stream_get_state(stream);
        if (state == PA_STREAM_READY) self->wasReady_ = true;
        if (PA_STREAM_IS_GOOD(state)) return;
        self->running_ = false;
        // wasReady_ tells two failures apart: a stream lost after READY announces a change, while
        // one refused before that leaves its reason for the next start(). The stream is not
        // released here, inside its own callback; a later dropStreamLocked() does that.
        if (std::exchange(self->wasReady_, false)) {
            // The server dropped an established stream: the output is gone or reconfigured.
            self->connection_->announceChange();
        } else {
            self->failure_ = self->connection_->lastErrorLocked();
        }
    }

    static void write(pa_stream*, std::size_t bytes, void* userdata) {
        static_cast<PulseStream*>(userdata)->fillLocked(bytes);
    }
};

PulseStream::PulseStream(std::shared_ptr<PulseConnection> connection, AudioFormat format,
                         std::shared_ptr<AudioRenderSource> source)
    : connection_(std::move(connection)), format_(format), source_(std::move(source)) {}

PulseStream::~PulseStream() {
    // The lock keeps callbacks out until they are detached, and it is let go before connection_ is
    // released.
    PulseConnection::Lock lock(*connection_);
    running_ = false;
    dropStreamLocked();
}

std::optional<std::string> PulseStream::start() {
    PulseConnection::Lock lock(*connection_);
    // Taking the reason out reports a refusal once: this start() returns it, and the one after
    // connects afresh.
    if (auto failure = std::exchange(failure_, std::nullopt)) {
        dropStreamLocked();
        return failure;
    }
    if (!connection_->isReady()) return connection_->lastErrorLocked();
    if (!isReadyLocked()) {
        if (stream_ && PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) {
            running_ = true; // still connecting
            return std::nullopt;
        }
        return connectLocked();
    }
    // Drop the silence queued while corked so the next sound is not delayed behind it.
    release(pa_stream_flush(stream_, nullptr, nullptr));
    release(pa_stream_cork(stream_, 0, nullptr, nullptr));
    running_ = true;
    return std::nullopt;
}

void PulseStream::stop() {
    PulseConnection::Lock lock(*connection_);
    running_ = false;
    if (isReadyLocked()) release(pa_stream_cork(stream_, 1, nullptr, nullptr));
}

bool PulseStream::isRunning() const {
    PulseConnection::Lock lock(*connection_);
    return running_;
}

bool PulseStream::isReadyLocked() const {
    return stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY;
}

std::optional<std::string> PulseStream::connectLocked() {
    dropStreamLocked();
    pa_context* context = connection_->context();
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(format_.sampleRate),
                              static_cast<std::uint8_t>(format_.channelCount)};
    pa_channel_map map;
    pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);
    stream_ = pa_stream_new(context, "Orvane feedback", &spec, &map);
    if (!stream_) return connection_->lastErrorLocked();
    pa_stream_set_state_callback(stream_, &Callbacks::state, this);
    pa_stream_set_write_callback(stream_, &Callbacks::write, this);

    // At 48000 Hz with two float channels a frame is 8 bytes, so 10 ms gives 3840 bytes and 5 ms
    // gives 1920.
    const auto bytesFor = [&](double seconds) {
        return static_cast<std::uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(seconds * PA_USEC_PER_SEC), &spec));
    };
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = bytesFor(kTargetLatencySeconds);
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = bytesFor(kRequestSeconds);
    attributes.fragsize = static_cast<std::uint32_t>(-1);

    // A null device leaves the choice of sink to the server, and the flag makes it count the
    // sink's own latency towards tlength.
    if (pa_stream_connect_playback(stream_, nullptr, &attributes, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
        auto error = connection_->lastErrorLocked();
        dropStreamLocked();
        return error;
    }
    // Running from the first request, so the first sound is not queued behind a buffer of silence.
    running_ = true;
    return std::nullopt;
}

void PulseStream::dropStreamLocked() {
    if (!stream_) return;
    // The callbacks go first, so that the disconnect below is not taken for a lost stream and
    // announced as a change.
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
    wasReady_ = false;
}

void PulseStream::fillLocked(std::size_t bytes) {
    const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(format_.channelCount);
    while (bytes >= frameBytes) {
        void* data = nullptr;
        std::size_t chunk = bytes;
        // chunk goes in as the wanted size and comes back as what the buffer can hold, which may
        // differ. With 8-byte frames, 1920 bytes wanted and a chunk of 1024, this pass writes 128
        // frames and leaves 896 bytes for the next.
        if (pa_stream_begin_write(stream_, &data, &chunk) < 0 || !data) return;
        const std::size_t frames = std::min(chunk, bytes) / frameBytes;
        if (frames == 0) {
            pa_stream_cancel_write(stream_);
            return;
        }
        auto* samples = static_cast<float*>(data);
        if (running_) {
            source_->render(samples, frames);
        } else {
            // A stream stopped while still connecting is not corked, so its requests are met with
            // silence and the source is not called.
            std::fill(samples, samples + frames * static_cast<std::size_t>(format_.channelCount), 0.0f);
        }
        pa_stream_write(stream_, data, frames * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= frames * frameBytes;
    }
}

} // namespace orvane::linux_platform
