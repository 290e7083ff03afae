/*
 * Screens a requested sound format against what PulseAudio can express and passes device queries,
 * change notices and accepted streams on to one shared connection.
 */
#include "Platform/Linux/Audio/PulseAudioOutput.hpp"

#include "Platform/Linux/Audio/PulseConnection.hpp"
#include "Platform/Linux/Audio/PulseStream.hpp"

#include <pulse/sample.h>

#include <cmath>

namespace orvane::linux_platform {

PulseAudioOutput::PulseAudioOutput(std::shared_ptr<Scheduler> scheduler, std::optional<std::string> server)
    : connection_(std::make_shared<PulseConnection>(std::move(scheduler), std::move(server))) {}

PulseAudioOutput::~PulseAudioOutput() = default;

std::optional<std::string> PulseAudioOutput::defaultOutputDevice() { return connection_->defaultSink(); }

std::unique_ptr<AudioOutputStream> PulseAudioOutput::makeStream(const AudioFormat& format,
                                                                std::shared_ptr<AudioRenderSource> source) {
    // PulseAudio counts sample rates in whole hertz, so 44100.0 passes, while 44100.5, NaN, zero
    // and a rate above PA_RATE_MAX all give the caller null. Checking for finiteness first keeps
    // infinity and NaN out of the comparisons.
    const bool wholeRate = std::isfinite(format.sampleRate) && format.sampleRate > 0 &&
                           format.sampleRate <= PA_RATE_MAX && std::floor(format.sampleRate) == format.sampleRate;
    if (!source || !wholeRate || format.channelCount < 1 || format.channelCount > static_cast<int>(PA_CHANNELS_MAX)) {
        return nullptr;
    }
    return std::make_unique<PulseStream>(connection_, format, std::move(source));
}

Connection PulseAudioOutput::observeChanges(std::function<void()> onChange) {
    return connection_->observeChanges(std::move(onChange));
}

} // namespace orvane::linux_platform
