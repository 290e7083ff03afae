/*
 * Makes streams whose running flag and source live in a shared StreamState, which the stream owns
 * and the output only watches through newest_. render() and isStreamRunning() therefore act on the
 * stream made last, and find none once it is destroyed, even if an older one still runs. Change
 * events are posted to the scheduler, so observers run after the call that caused them.
 */
#include "Platform/Sim/SimAudioOutput.hpp"

namespace orvane::sim {

// Keeps a plain reference to its output, so the output must outlive any call to start().
class SimAudioOutput::Stream final : public AudioOutputStream {
public:
    Stream(SimAudioOutput& owner, std::shared_ptr<StreamState> state) : owner_(owner), state_(std::move(state)) {}

    std::optional<std::string> start() override {
        if (owner_.startError_) return owner_.startError_;
        ++owner_.starts_;
        state_->running = true;
        return std::nullopt;
    }
    void stop() override { state_->running = false; }
    bool isRunning() const override { return state_->running; }

private:
    SimAudioOutput& owner_;
    std::shared_ptr<StreamState> state_;
};

std::unique_ptr<AudioOutputStream> SimAudioOutput::makeStream(const AudioFormat& format,
                                                              std::shared_ptr<AudioRenderSource> source) {
    if (!formatSupported_) return nullptr;
    ++streamsMade_;
    auto state = std::make_shared<StreamState>(StreamState{format, std::move(source)});
    newest_ = state;
    return std::make_unique<Stream>(*this, std::move(state));
}

Connection SimAudioOutput::observeChanges(std::function<void()> onChange) {
    return changes_->connect([onChange = std::move(onChange)] { onChange(); });
}

void SimAudioOutput::changeDefaultDevice(std::optional<std::string> device) {
    device_ = std::move(device);
    announceChange();
}

void SimAudioOutput::changeConfiguration() {
    if (auto state = newest_.lock()) state->running = false;
    announceChange();
}

void SimAudioOutput::announceChange() {
    // Held weakly, so an event still queued when the output is destroyed does nothing.
    std::weak_ptr<Signal<>> changes = changes_;
    scheduler_->post([changes] {
        if (auto signal = changes.lock()) signal->emit();
    });
}

bool SimAudioOutput::isStreamRunning() const {
    const auto state = newest_.lock();
    return state && state->running;
}

std::vector<float> SimAudioOutput::render(std::size_t frames) {
    const auto state = newest_.lock();
    const std::size_t channels = state ? static_cast<std::size_t>(state->format.channelCount) : 2;
    // Zeros are the answer when nothing runs; without a live stream two channels are assumed, so
    // render(4) gives 8 samples.
    std::vector<float> samples(frames * channels, 0.0f);
    if (state && state->running) state->source->render(samples.data(), frames);
    return samples;
}

} // namespace orvane::sim
