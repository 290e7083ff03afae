#pragma once

#include "Platform/Linux/X11/X11GrabBoard.hpp"
#include "Platform/Linux/X11/X11GrabWatchdog.hpp"

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace orvane::linux_platform {

// A stopped program (SIGSTOP, Ctrl+Z in a terminal) runs no thread at all, so the grab watchdog inside it cannot hand
// the user's keyboard and pointer back. A small process forked at start-up watches it from outside: when the program
// stays stopped while one of its X connections holds a grab (the grab board says which), the guard has the X server
// end those connections, and the input is the user's again. A passive grab the program keeps armed (the wheel, the
// Ring's button) holds nothing until it takes a press; then the pointer is frozen, held by a grab, and that is when
// the guard acts. Continued, the program finds its connections gone and ends. A debugger's stop is left alone:
// whoever debugs the program chose it.
class StoppedProgramGuard {
public:
    using Clock = std::chrono::steady_clock;

    // When to free the input, from what the guard sees of the program each time it looks.
    class Rule {
    public:
        explicit Rule(std::chrono::milliseconds patience) : patience_(patience) {}

        // `state` is the program's state letter in /proc ('R', 'S', 'T' stopped by a signal, 't' stopped by a
        // debugger …). True once the program has stayed stopped by a signal, holding a grab, for the patience;
        // then not again until it has run or let go in between.
        bool observe(char state, bool holdsGrab, Clock::time_point now);

    private:
        std::chrono::milliseconds patience_;
        std::optional<Clock::time_point> stoppedSince_;
        bool freed_ = false;
    };

    // Forks the guard of the calling process, which must have no other thread yet; the guard ends with it, and the
    // program ends when it loses an X connection. False when no guard could be started.
    static bool start(const X11GrabBoard& board,
                      std::chrono::milliseconds patience = X11GrabWatchdog::defaultPatience);

private:
    [[noreturn]] static void run(pid_t program, const X11GrabBoard& board, std::chrono::milliseconds patience);
    static char stateOf(pid_t program);
    // Whether a grab holds the pointer now, asked without taking it.
    static bool pointerIsGrabbed();
    static void freeInput(const X11GrabBoard& board);
};

} // namespace orvane::linux_platform
