#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/Observable.hpp"
#include "Base/Support/Scheduler.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvane {

// A kitchen-timer countdown of 1 to 90 minutes: wound up by the "timer" Knob, paused and resumed from the menu
// bar; when it runs out it chimes and shows "Done" for a minute. The countdown is kept as its end time on the
// monotonic clock, so late or coalesced ticks never drift. One instance serves the whole program. Main thread only.
class WindUpTimer {
public:
    struct Idle {
        bool operator==(const Idle&) const = default;
    };
    struct Running {
        double ends = 0; // clock seconds
        bool operator==(const Running&) const = default;
    };
    struct Paused {
        double remaining = 0; // seconds
        bool operator==(const Paused&) const = default;
    };
    struct Finished {
        bool operator==(const Finished&) const = default;
    };
    using State = std::variant<Idle, Running, Paused, Finished>;

    static constexpr double kTickInterval = 1.0;
    static constexpr double kDoneSeconds = 60;

    // `chime` plays when the time runs out.
    WindUpTimer(std::shared_ptr<const Clock> clock, std::shared_ptr<Scheduler> scheduler, std::function<void()> chime);

    // Starts or restarts a countdown of `minutes` rounded and clamped to 1–90; ignores a value that is not finite.
    void start(double minutes);
    void pause();
    void resume();
    void cancel();
    // One update of a running countdown (the ticker calls it every second).
    void tick();

    // The whole minutes the Knob shows: the last start's while idle or finished, else the time left rounded up.
    double knobMinutes() const;
    // What the menu bar shows beside its icon: the time left while running, the same after "❙❙ " while paused,
    // "Done" once finished, nothing while idle.
    std::optional<std::string> statusText() const;

    // "m:ss", or "h:mm:ss" from an hour on, of the seconds rounded up.
    static std::string clock(double seconds);
    // Above a minute the minutes rounded up and "m" ("2m"), else the clock.
    static std::string menuBarText(double seconds);
    // A 16-bit mono PCM WAVE file of the samples.
    static std::vector<std::uint8_t> wav(const std::vector<float>& samples, int sampleRate);

    const Observable<State>& state() const { return state_; }
    const Observable<double>& remaining() const { return remaining_; }
    const Observable<double>& lastMinutes() const { return lastMinutes_; }
    Observable<State>& state() { return state_; }
    Observable<double>& remaining() { return remaining_; }
    Observable<double>& lastMinutes() { return lastMinutes_; }

    // Called after every visible change.
    std::function<void()> onChange;

private:
    // Updates the time left of a running countdown and finishes it at 0; true while it still runs.
    bool countDown();
    void startTicking();
    void finish();
    void changed() const {
        if (onChange) onChange();
    }

    std::shared_ptr<const Clock> clock_;
    std::shared_ptr<Scheduler> scheduler_;
    std::function<void()> chime_;
    Observable<State> state_{Idle{}};
    Observable<double> remaining_{0};
    Observable<double> lastMinutes_{25};
    // Both tasks belong to this object and end with it.
    ScopedTask ticker_;
    ScopedTask clearTask_;
};

} // namespace orvane
