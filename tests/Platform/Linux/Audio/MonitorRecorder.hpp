#pragma once

#include "PulseTestServer.hpp"

#include <pulse/simple.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane::testing {

// Records the test sink's monitor: everything the server played to it, as 48 kHz float stereo.
class MonitorRecorder {
public:
    static constexpr std::size_t kChannels = 2;
    // Quieter samples are silence.
    static constexpr float kSilence = 1e-4f;

    explicit MonitorRecorder(const std::string& server) {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 48'000, kChannels};
        pa_buffer_attr attributes{};
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.fragsize = 480 * kChannels * sizeof(float); // 10 ms: reads return promptly
        // Appended rather than concatenated: g++ 12 at -O2 takes `string(…) + "…"` for an out-of-bounds copy.
        std::string monitor = PulseTestServer::kSink;
        monitor += ".monitor";
        int error = 0;
        stream_ = pa_simple_new(server.c_str(), "Orvane test recorder", PA_STREAM_RECORD, monitor.c_str(), "monitor",
                                &spec, nullptr, &attributes, &error);
    }
    ~MonitorRecorder() {
        if (stream_) pa_simple_free(stream_);
    }
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    bool isOpen() const { return stream_ != nullptr; }

    // Reads and forgets `blocks` × 50 ms.
    void skip(int blocks) {
        std::vector<float> block(2400 * kChannels);
        for (int i = 0; i < blocks; ++i) {
            if (pa_simple_read(stream_, block.data(), block.size() * sizeof(float), nullptr) < 0) return;
        }
    }

    // Reads 50 ms blocks until a sound followed by 100 ms of silence has arrived, or `listen` has been read: the
    // tests' patience when a sound is due, a short while to hear that none comes.
    std::vector<float> recordOneSound(std::chrono::milliseconds listen = kPatience) {
        std::vector<float> samples;
        std::vector<float> block(2400 * kChannels);
        for (long i = 0; i < listen.count() / 50; ++i) {
            if (pa_simple_read(stream_, block.data(), block.size() * sizeof(float), nullptr) < 0) break;
            samples.insert(samples.end(), block.begin(), block.end());
            const auto last = std::find_if(samples.rbegin(), samples.rend(),
                                           [](float s) { return std::abs(s) > kSilence; });
            if (last != samples.rend() && last - samples.rbegin() >= static_cast<long>(4800 * kChannels)) break;
        }
        return samples;
    }

private:
    pa_simple* stream_ = nullptr;
};

} // namespace orvane::testing
