#pragma once

#include <algorithm>
#include <chrono>

namespace orvane::linux_platform {

// How soon a bus that went away is looked for again: soon at first, then less often, but never less often than a
// press of the user's can wait for an answer, so a bus that is back is found before a press needs it. Each client
// keeps one; trying costs a connect(2) that fails at once while nothing listens.
//
// A look that keeps finding nothing for a reason that may change (a bus, a launcher or a registry that does not
// answer), and whose every try may cost a connection and a question that waits out its whole limit, slows on to
// kSlowly instead: what is still starting at a busy login answers within the first half minute, while the looks are
// frequent, and a service that comes later is still found within half a minute (a minute would halve a cost that is
// small already, and leave the user waiting twice as long).
class LookAgain {
public:
    static constexpr std::chrono::milliseconds kFirst{250};
    static constexpr std::chrono::milliseconds kLast{2000};
    static constexpr std::chrono::milliseconds kSlowly{30000};

    explicit LookAgain(std::chrono::milliseconds slowest = kLast) : slowest_(slowest) {}

    // The pause before the next look; each is twice the last, up to the slowest.
    std::chrono::milliseconds next() {
        const auto pause = pause_;
        pause_ = std::min(pause_ * 2, slowest_);
        return pause;
    }
    // The bus was found: the next time it goes, it is looked for soon again.
    void reset() { pause_ = kFirst; }

private:
    std::chrono::milliseconds slowest_;
    std::chrono::milliseconds pause_ = kFirst;
};

} // namespace orvane::linux_platform
