#include "Platform/Linux/X11/StoppedProgramGuard.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Process/ChildProcess.hpp"
#include "Platform/Linux/X11/X11Connection.hpp"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <thread>

namespace orvane::linux_platform {

bool StoppedProgramGuard::Rule::observe(char state, bool holdsGrab, Clock::time_point now) {
    if (state != 'T' || !holdsGrab) {
        stoppedSince_.reset();
        freed_ = false;
        return false;
    }
    if (!stoppedSince_) stoppedSince_ = now;
    if (freed_ || now - *stoppedSince_ < patience_) return false;
    freed_ = true;
    return true;
}

bool StoppedProgramGuard::start(const X11GrabBoard& board, std::chrono::milliseconds patience) {
    const pid_t program = ::getpid();
    const pid_t guard = ::fork();
    if (guard < 0) {
        logLine("Orvane: cannot start the guard that frees the keyboard and pointer of a stopped program");
        return false;
    }
    if (guard > 0) {
        // What the guard ends, the program cannot go on without.
        X11Connection::endProgramWhenLost();
        return true;
    }
    // The guard. It ends with the program, also when the program is gone before the request below is made.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != program) ::_exit(0);
    // A session of its own: the terminal's Ctrl+Z and Ctrl+C are for the program, and must not stop the guard too.
    ::setsid();
    ::prctl(PR_SET_NAME, "orvane-guard");
    // Keeps only standard error, for its log line: no socket, file or pipe of the program stays open through it.
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing >= 0) {
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(nothing, STDOUT_FILENO);
    }
    ChildProcess::closeInheritedDescriptors();
    run(program, board, patience);
}

void StoppedProgramGuard::run(pid_t program, const X11GrabBoard& board, std::chrono::milliseconds patience) {
    Rule rule(patience);
    // Looked at often enough to free the input soon after the patience runs out; asleep while nothing is held.
    const auto interval = patience / 5;
    for (;;) {
        if (::getppid() != program) ::_exit(0);
        const char state = stateOf(program);
        // An armed grab is looked at only while the program is stopped, when it cannot answer what it takes.
        const bool watchArmed = state == 'T' && board.anyArmed();
        const bool holds = board.anyHeld() || (watchArmed && pointerIsGrabbed());
        if (rule.observe(state, holds, Clock::now())) freeInput(board);
        if (holds || watchArmed) {
            std::this_thread::sleep_for(interval);
        } else {
            board.waitForHold(std::chrono::seconds(1));
        }
    }
}

bool StoppedProgramGuard::pointerIsGrabbed() {
    // One connection for as long as the guard lives: it asks only while the program is stopped.
    static Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // A time later than the server's: the server refuses the grab for it, yet says first that another client's
    // grab holds the pointer, when one does. No grab of the guard's is ever taken.
    constexpr Time future = 0xFFFFFFF0;
    const int status = XGrabPointer(display, DefaultRootWindow(display), False, 0, GrabModeAsync, GrabModeAsync,
                                    None, None, future);
    if (status == GrabSuccess) XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    return status == AlreadyGrabbed || status == GrabFrozen;
}

char StoppedProgramGuard::stateOf(pid_t program) {
    const std::string path = "/proc/" + std::to_string(program) + "/stat";
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return '?';
    char text[512] = {};
    const ssize_t length = ::read(file, text, sizeof text - 1);
    ::close(file);
    if (length <= 0) return '?';
    // "pid (name) state …": the name may hold spaces and parentheses of its own, so the state follows the last ')'.
    const char* end = std::strrchr(text, ')');
    return end && end[1] == ' ' ? end[2] : '?';
}

void StoppedProgramGuard::freeInput(const X11GrabBoard& board) {
    const auto resources = board.holdingResources();
    if (resources.empty()) return;
    logLine("Orvane: the program was stopped while it held the keyboard or pointer; they go back to the user, and "
            "the program ends when it is continued");
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        logLine("Orvane: the guard cannot reach the X server to free the keyboard and pointer");
        return;
    }
    for (const std::uint32_t resource : resources) XKillClient(display, resource);
    XSync(display, False);
    XCloseDisplay(display);
}

} // namespace orvane::linux_platform
