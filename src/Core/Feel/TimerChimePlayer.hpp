#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/Signal.hpp"
#include "Core/Feel/PcmBuffer.hpp"
#include "Core/Feel/VoiceMixer.hpp"
#include "Platform/AudioOutput.hpp"

#include <memory>
#include <optional>

namespace orvane {

// Plays the wind-up timer's chime on the sound output, from the beginning each time it is asked. The sound is
// synthesized on first use and kept; the output runs only while the chime sounds. A chime that cannot be made or
// played is skipped without a message. Main thread only.
class TimerChimePlayer {
public:
    static constexpr double kSampleRate = 44'100;

    TimerChimePlayer(std::shared_ptr<AudioOutput> output, std::shared_ptr<Scheduler> scheduler);
    ~TimerChimePlayer();
    TimerChimePlayer(const TimerChimePlayer&) = delete;
    TimerChimePlayer& operator=(const TimerChimePlayer&) = delete;

    void play();
    bool isPlaying() const { return stream_ && stream_->isRunning(); }

private:
    void dropStream();

    std::shared_ptr<AudioOutput> output_;
    std::shared_ptr<Scheduler> scheduler_;
    std::optional<PcmBuffer> sound_;
    std::shared_ptr<VoiceMixer> mixer_;
    std::unique_ptr<AudioOutputStream> stream_;
    ScopedTask stopTask_;
    Connection outputChanges_;
};

} // namespace orvane
