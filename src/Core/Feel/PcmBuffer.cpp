/*
 * Checks a playback format and spreads mono samples over its channels.
 */
#include "Core/Feel/PcmBuffer.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace orvane {

bool isUsableFormat(const AudioFormat& format) {
    // The finite test turns away NaN and infinity, and the limits bound how many copies fromMono
    // makes.
    return std::isfinite(format.sampleRate) && format.sampleRate > 0 && format.sampleRate <= 768'000 &&
           format.channelCount >= 1 && format.channelCount <= 32;
}

std::optional<PcmBuffer> PcmBuffer::fromMono(const std::vector<float>& samples, const AudioFormat& format) {
    if (samples.empty() || !isUsableFormat(format)) return std::nullopt;
    // Keeps the frame count within 32 unsigned bits.
    if (samples.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    PcmBuffer buffer{format, std::vector<std::vector<float>>(static_cast<std::size_t>(format.channelCount), samples)};
    return buffer;
}

} // namespace orvane
