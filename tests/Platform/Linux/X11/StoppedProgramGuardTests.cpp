/*
 * Feeds made-up sequences of looks to StoppedProgramGuard::Rule and compares its answer at each
 * look with the table. The rule remembers earlier looks, so the order within a case matters. Times
 * are passed in as values, so nothing sleeps and no real program is stopped.
 */
#include <gtest/gtest.h>

#include "Platform/Linux/X11/StoppedProgramGuard.hpp"

#include <string>
#include <vector>

namespace orvane::linux_platform {
namespace {

using GuardClock = StoppedProgramGuard::Clock;
using std::chrono::milliseconds;

// What the guard sees at one look, and whether it frees the input then.
struct GuardLook {
    // Counted from the start of the case, not from the look before.
    int atMs;
    // Case matters: 'T' is a stop by signal, 't' a stop under a tracer.
    char state;
    bool holdsGrab;
    // True only at the look that frees; later looks at the same stop expect false.
    bool frees;
};

struct GuardCase {
    std::string name;
    std::vector<GuardLook> looks;
};

TEST(StoppedProgramGuardRule, FreesTheInputOnlyOfAProgramStoppedBySignalWhileHoldingAGrabForThePatience) {
    // Looks at 249 and 250 ms pin the limit as inclusive. After a restart at 300 ms, 549 is still
    // too early (249 elapsed) and 550 frees.
    const std::vector<GuardCase> cases = {
        {"a running or sleeping program is left alone",
         {{0, 'R', true, false}, {300, 'S', true, false}, {900, 'D', true, false}}},
        {"stopped with a grab: freed once the patience has passed, and only once",
         {{0, 'T', true, false}, {249, 'T', true, false}, {250, 'T', true, true}, {300, 'T', true, false},
          {5000, 'T', true, false}}},
        {"the patience counts from the first look at the stop",
         {{0, 'S', true, false}, {200, 'T', true, false}, {400, 'T', true, false}, {450, 'T', true, true}}},
        {"a debugger's stop is the debugger's", {{0, 't', true, false}, {1000, 't', true, false}}},
        {"stopped without a grab: its connections survive", {{0, 'T', false, false}, {1000, 'T', false, false}}},
        {"a grab let go before the patience starts the count again",
         {{0, 'T', true, false}, {200, 'T', false, false}, {300, 'T', true, false}, {549, 'T', true, false},
          {550, 'T', true, true}}},
        {"running in between starts the count again",
         {{0, 'T', true, false}, {200, 'R', true, false}, {300, 'T', true, false}, {500, 'T', true, false},
          {550, 'T', true, true}}},
        {"stopped again after it ran, it is freed again",
         {{0, 'T', true, false}, {250, 'T', true, true}, {400, 'R', true, false}, {500, 'T', true, false},
          {750, 'T', true, true}}},
        {"a vanished program (no state) is not acted on", {{0, '?', true, false}, {1000, '?', true, false}}},
    };
    for (const GuardCase& guardCase : cases) {
        // A new rule for each case, so no count carries over from the one before.
        StoppedProgramGuard::Rule rule(milliseconds(250));
        const GuardClock::time_point start{};
        for (const GuardLook& look : guardCase.looks) {
            EXPECT_EQ(rule.observe(look.state, look.holdsGrab, start + milliseconds(look.atMs)), look.frees)
                << guardCase.name << ", at " << look.atMs << " ms";
        }
    }
}

} // namespace
} // namespace orvane::linux_platform
