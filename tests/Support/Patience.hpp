#pragma once

#include <chrono>

namespace orvane::testing {

// The longest a test waits for what the machine's speed decides: a server starting, a window showing, the program
// answering, a sound arriving. Long enough that a busy machine only makes a test slower: a test fails on a wrong
// result, never because the machine is loaded. Waits that expect nothing to happen are short and chosen apart.
inline constexpr std::chrono::milliseconds kPatience = std::chrono::minutes(2);

// Waits until `done` holds, for at most `patience` of real time, calling `turn` between checks. A turn runs what is
// due and then blocks for a moment (for events, a bus, or a short sleep), so a fast machine spins no faster than the
// work it waits for arrives and a slow one is given all the time it needs. Returns whether `done` came to hold.
template <class Done, class Turn>
bool waitUntil(Done&& done, Turn&& turn, std::chrono::milliseconds patience = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return done();
        turn();
    }
    return true;
}

// The waits of one test case, for its fixture to keep. Once one of them has waited its whole patience for a state
// that never came, the case has failed, and what it waits for next cannot come about as it should: each later wait
// looks once and gives up, so a case that cannot pass ends after one patience, not one for every wait still ahead of
// it (a fatal assertion in a helper ends only the helper).
class CaseWaits {
public:
    template <class Done, class Turn>
    bool until(Done&& done, Turn&& turn) {
        if (outOfPatience_) return done();
        outOfPatience_ = !waitUntil(done, turn);
        return !outOfPatience_;
    }
    // Whether a wait of the case has run out of patience.
    bool outOfPatience() const { return outOfPatience_; }

private:
    bool outOfPatience_ = false;
};

} // namespace orvane::testing
