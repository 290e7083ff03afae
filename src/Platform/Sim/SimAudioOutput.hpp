#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/Signal.hpp"
#include "Platform/AudioOutput.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::sim {

// A sound output in memory. Streams play nothing by themselves: a test pulls what would reach the speakers with
// render(). Devices, failures and change events are scripted; change events arrive through the main-thread
// scheduler, as a real server's do.
class SimAudioOutput final : public AudioOutput {
public:
    explicit SimAudioOutput(std::shared_ptr<Scheduler> scheduler) : scheduler_(std::move(scheduler)) {}

    std::optional<std::string> defaultOutputDevice() override { return device_; }
    std::unique_ptr<AudioOutputStream> makeStream(const AudioFormat& format,
                                                  std::shared_ptr<AudioRenderSource> source) override;
    [[nodiscard]] Connection observeChanges(std::function<void()> onChange) override;

    // Scripting.
    // Switches the default device (nullopt: none left) and announces the change.
    void changeDefaultDevice(std::optional<std::string> device);
    // The output's configuration changed under a running stream: the stream stops and the change is announced.
    void changeConfiguration();
    // Every later start() fails with this description (nullopt: starts succeed again).
    void failStarts(std::optional<std::string> error) { startError_ = std::move(error); }
    // When false, makeStream() gives nullptr, as for a format the output cannot play.
    void setFormatSupported(bool supported) { formatSupported_ = supported; }

    // Inspection.
    int streamsMade() const { return streamsMade_; }
    int startCount() const { return starts_; }
    bool isStreamRunning() const;
    // How many change observers are connected.
    std::size_t observerCount() const { return changes_->slotCount(); }
    // `frames` interleaved frames from the newest running stream; silence when none runs.
    std::vector<float> render(std::size_t frames);

private:
    class Stream;
    struct StreamState {
        AudioFormat format;
        std::shared_ptr<AudioRenderSource> source;
        bool running = false;
    };

    void announceChange();

    std::shared_ptr<Scheduler> scheduler_;
    std::optional<std::string> device_ = std::string("sim.speakers");
    std::optional<std::string> startError_;
    bool formatSupported_ = true;
    int streamsMade_ = 0;
    int starts_ = 0;
    std::weak_ptr<StreamState> newest_;
    std::shared_ptr<Signal<>> changes_ = std::make_shared<Signal<>>();
};

} // namespace orvane::sim
