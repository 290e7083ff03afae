#pragma once

#include <algorithm>
#include <chrono>

namespace orvane::linux_platform {

// How soon a bus that went away is looked for again: soon at first, then less often, but never less often than a
// press of the user's can wait for an answer, so a bus that is back is found before a press needs it. Each client
// keeps one; trying costs a connect(2) that fails at once while nothing listens.
class LookAgain {
public:
    static constexpr std::chrono::milliseconds kFirst{250};
    static constexpr std::chrono::milliseconds kLast{2000};

    // The pause before the next look; each is twice the last, up to kLast.
    std::chrono::milliseconds next() {
        const auto pause = pause_;
        pause_ = std::min(pause_ * 2, kLast);
        return pause;
    }
    // The bus was found: the next time it goes, it is looked for soon again.
    void reset() { pause_ = kFirst; }

private:
    std::chrono::milliseconds pause_ = kFirst;
};

} // namespace orvane::linux_platform
