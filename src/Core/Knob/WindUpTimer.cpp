/*
 * Runs the countdown as a small state machine over a clock and a repeating task. `start()` and
 * `resume()` fix an end time and start the ticker; each tick goes through `countDown()`, which
 * recomputes the time left and hands over to `finish()` at zero. Finishing chimes, then schedules
 * the return to idle. The state, the time left and the last length are observables, set before
 * `onChange` is called so that listeners see matching values.
 */
#include "Core/Knob/WindUpTimer.hpp"

#include "Base/Support/Text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvane {
namespace {

void appendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
    // Lowest byte first: 44100 is 0xAC44, so with size 4 it is stored as 44 AC 00 00.
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A four-letter literal is an array of five because of its closing zero, which must not reach the
// file; the type also rejects tags of another length at compile time.
void appendTag(std::vector<std::uint8_t>& bytes, const char (&tag)[5]) { bytes.insert(bytes.end(), tag, tag + 4); }

// A sample as a signed 16-bit value: clamped to −1…1 and truncated toward zero; a NaN sample is silent.
std::int16_t pcm16(float sample) {
    if (std::isnan(sample)) return 0;
    return static_cast<std::int16_t>(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
}

} // namespace

WindUpTimer::WindUpTimer(std::shared_ptr<const Clock> clock, std::shared_ptr<Scheduler> scheduler,
                         std::function<void()> chime)
    : clock_(std::move(clock)), scheduler_(std::move(scheduler)), chime_(std::move(chime)) {}

void WindUpTimer::start(double minutes) {
    if (!std::isfinite(minutes)) return;
    // A clear still pending from an earlier finish belongs to the old countdown and must not carry
    // over into this one.
    clearTask_.cancel();
    // Rounds before clamping, so 0.4 becomes 0 and then 1, and 200 becomes 90.
    const double whole = std::clamp(std::round(minutes), 1.0, 90.0);
    lastMinutes_.set(whole);
    remaining_.set(whole * 60);
    state_.set(Running{clock_->now() + whole * 60});
    startTicking();
    changed();
}

void WindUpTimer::startTicking() {
    // Capturing `this` is sound because the task is held by a member and ends with the object.
    ticker_ = scheduler_->every(kTickInterval, [this] { tick(); });
}

bool WindUpTimer::countDown() {
    const auto* running = std::get_if<Running>(&state_.get());
    if (!running) return false;
    // With an end at 1000 and the clock at 940.5, 59.5 seconds are left; a tick that arrives after
    // the end gives 0, not a negative time.
    remaining_.set(std::max(running->ends - clock_->now(), 0.0));
    if (remaining_.get() > 0) return true;
    finish();
    return false;
}

void WindUpTimer::tick() {
    // When the countdown has just run out, `finish()` has already reported the change, so nothing
    // is sent twice.
    if (countDown()) changed();
}

void WindUpTimer::pause() {
    // Refreshes the time left first, so the pause keeps the exact remainder and not the last
    // tick's. If the time is already up, this finishes the timer instead of pausing it.
    if (!countDown()) return;
    state_.set(Paused{remaining_.get()});
    ticker_.cancel();
    changed();
}

void WindUpTimer::resume() {
    const auto* paused = std::get_if<Paused>(&state_.get());
    if (!paused) return;
    // The end is computed anew from the saved remainder, so time spent paused does not count.
    state_.set(Running{clock_->now() + paused->remaining});
    startTicking();
    changed();
}

void WindUpTimer::finish() {
    ticker_.cancel();
    state_.set(Finished{});
    remaining_.set(0);
    if (chime_) chime_();
    changed();
    clearTask_ = scheduler_->after(kDoneSeconds, [this] {
        // Only a timer still showing its finish goes idle; any other state is left as it is.
        if (!std::holds_alternative<Finished>(state_.get())) return;
        state_.set(Idle{});
        changed();
    });
}

void WindUpTimer::cancel() {
    ticker_.cancel();
    clearTask_.cancel();
    state_.set(Idle{});
    remaining_.set(0);
    changed();
}

double WindUpTimer::knobMinutes() const {
    if (std::holds_alternative<Running>(state_.get()) || std::holds_alternative<Paused>(state_.get())) {
        // Rounding up means 754 seconds, about 12.6 minutes, show as 13, and the last minute shows
        // as 1.
        return std::clamp(std::ceil(remaining_.get() / 60), 1.0, 90.0);
    }
    return lastMinutes_.get();
}

std::optional<std::string> WindUpTimer::statusText() const {
    if (std::holds_alternative<Running>(state_.get())) return menuBarText(remaining_.get());
    if (std::holds_alternative<Paused>(state_.get())) return "❙❙ " + menuBarText(remaining_.get());
    if (std::holds_alternative<Finished>(state_.get())) return "Done";
    return std::nullopt;
}

std::string WindUpTimer::clock(double seconds) { return text::clockText(std::ceil(seconds)); }

std::string WindUpTimer::menuBarText(double seconds) {
    // 61 seconds give "2m", while exactly 60 fall through to the clock as "1:00".
    if (seconds > 60) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0fm", std::ceil(seconds / 60));
        return buffer;
    }
    return clock(seconds);
}

std::vector<std::uint8_t> WindUpTimer::wav(const std::vector<float>& samples, int sampleRate) {
    const auto dataSize = static_cast<std::uint32_t>(2 * samples.size());
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataSize);
    appendTag(bytes, "RIFF");
    // The RIFF size leaves out the first 8 bytes of the 44-byte header, hence 36. Three samples
    // make 6 data bytes, a size field of 42 and a file of 50 bytes.
    appendLittleEndian(bytes, 36 + dataSize, 4);
    appendTag(bytes, "WAVE");
    appendTag(bytes, "fmt ");
    appendLittleEndian(bytes, 16, 4);       // chunk size
    appendLittleEndian(bytes, 1, 2);        // PCM
    appendLittleEndian(bytes, 1, 2);        // one channel
    appendLittleEndian(bytes, rate, 4);
    appendLittleEndian(bytes, 2 * rate, 4); // bytes per second
    appendLittleEndian(bytes, 2, 2);        // bytes per frame
    appendLittleEndian(bytes, 16, 2);       // bits per sample
    appendTag(bytes, "data");
    appendLittleEndian(bytes, dataSize, 4);
    // The unsigned cast keeps the two's-complement bits: a sample of -1 becomes -32767, or 0x8001,
    // stored as 01 80.
    for (const float sample : samples) appendLittleEndian(bytes, static_cast<std::uint16_t>(pcm16(sample)), 2);
    return bytes;
}

} // namespace orvane
