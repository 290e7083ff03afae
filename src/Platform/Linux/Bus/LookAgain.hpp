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

// How soon a look that keeps finding nothing, for a reason that may change (a bus, a launcher or a registry that does
// not answer), is tried again: as LookAgain paces it at first, then doubling on until twice a minute. What is still
// starting at a busy login answers within the first half minute, while the looks are frequent; past that, each look
// may cost a connection and a question that waits out its whole limit, and one every half minute keeps that small
// while a service that comes later is still found within half a minute (a minute would halve a cost that is small
// already, and leave the user waiting twice as long).
class LookAgainSlowly {
public:
    static constexpr std::chrono::milliseconds kSlowest{30000};

    // The pause before the next look; each is twice the last, up to kSlowest.
    std::chrono::milliseconds next() {
        const auto pause = pause_;
        pause_ = std::min(pause_ * 2, kSlowest);
        return pause;
    }
    // Something was found: the next time nothing is, it is looked for soon again.
    void reset() { pause_ = LookAgain::kFirst; }

private:
    std::chrono::milliseconds pause_ = LookAgain::kFirst;
};

} // namespace orvane::linux_platform
