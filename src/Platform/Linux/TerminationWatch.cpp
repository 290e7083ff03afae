#include "Platform/Linux/TerminationWatch.hpp"

#include "Base/Support/Log.hpp"

#include <algorithm>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace orvane::linux_platform {
namespace {

// The signal handler's only work: the signal's number down a pipe to the watch's thread. The main thread tells
// its steps the same way, with bytes past every signal number; 0 stops the thread.
int signalPipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction earlierActions[std::size(kSignals)] {};
bool handled[std::size(kSignals)] = {};
constexpr char kStop = 0, kTakenUp = 100, kLeaving = 101;
constexpr auto kReleasePatience = std::chrono::seconds(1);

void onSignal(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TerminationWatch::TerminationWatch(std::shared_ptr<EmergencyRelease> releases, std::function<void()> askToQuit,
                                   std::chrono::milliseconds patience)
    : releases_(std::move(releases)), askToQuit_(std::move(askToQuit)), patience_(patience) {
    if (::pipe2(signalPipe, O_CLOEXEC) != 0) {
        logLine("Orvane: cannot watch for termination signals");
        return;
    }
    thread_ = std::thread([this] { run(); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], nullptr, &earlierActions[i]);
        handled[i] = earlierActions[i].sa_handler != SIG_IGN;
        if (handled[i]) ::sigaction(kSignals[i], &action, nullptr);
    }
}

TerminationWatch::~TerminationWatch() {
    if (!thread_.joinable()) return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (handled[i]) ::sigaction(kSignals[i], &earlierActions[i], nullptr);
    }
    tell(kStop);
    thread_.join();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TerminationWatch::tell(char byte) {
    if (signalPipe[1] < 0) return;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
}

void TerminationWatch::takenUp() { tell(kTakenUp); }

void TerminationWatch::leaving(int exitCode) {
    {
        std::lock_guard lock(leavingMutex_);
        left_ = true;
    }
    exitCode_ = exitCode;
    tell(kLeaving);
}

void TerminationWatch::run() {
    // Asked: a signal came; quitting: the main thread took it up; leaving: the main thread left its event loop.
    enum class Stage { watching, asked, quitting, leaving };
    Stage stage = Stage::watching;
    int signal = 0;
    // A stage's patience is spent by the time the main thread could have used: the time it waited for a processor
    // on a loaded machine is given back. A main thread that is stuck (waiting on a lock, a peer, a thread) or spins
    // spends it as the clock goes; a slow one on a busy machine is not ended in the middle of an orderly quit.
    std::chrono::nanoseconds spent{};
    std::chrono::steady_clock::time_point lookedAt;
    std::chrono::nanoseconds waitedBefore{};
    const auto look = [&] {
        const auto now = std::chrono::steady_clock::now();
        const auto waited = mainThreadWait_.total();
        spent += std::max(std::chrono::nanoseconds(0), (now - lookedAt) - (waited - waitedBefore));
        lookedAt = now;
        waitedBefore = waited;
    };
    const auto enter = [&](Stage next) {
        stage = next;
        spent = {};
        lookedAt = std::chrono::steady_clock::now();
        waitedBefore = mainThreadWait_.total();
    };
    for (;;) {
        int timeout = -1;
        if (stage != Stage::watching) {
            look();
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(patience_ - spent);
            if (left.count() <= 0) {
                logLine(std::string("Orvane: quitting did not finish in time (") +
                        (stage == Stage::asked      ? "the signal was not taken up"
                         : stage == Stage::quitting ? "the event loop did not end"
                                                    : "the teardown did not end") +
                        "); the program ends now");
                endNow(stage == Stage::leaving ? 0 : signal);
            }
            timeout = static_cast<int>(left.count());
        }
        pollfd readable{signalPipe[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, timeout);
        if (ready < 0 && errno != EINTR) return;
        if (ready <= 0) continue;
        char byte = kStop;
        if (::read(signalPipe[0], &byte, 1) != 1 || byte == kStop) return;
        if (byte == kTakenUp) {
            if (stage == Stage::asked) enter(Stage::quitting);
        } else if (byte == kLeaving) {
            enter(Stage::leaving);
        } else if (stage != Stage::watching) {
            endNow(byte); // asked twice, or while the program is already ending: the user means it
        } else {
            signal = byte;
            enter(Stage::asked);
            std::lock_guard lock(leavingMutex_);
            if (!left_ && askToQuit_) askToQuit_();
        }
    }
}

void TerminationWatch::endNow(int signal) {
    // The releases may wait on something the stuck main thread holds: they run on a thread of their own, and the
    // program ends when they are done or their time is up, whichever comes first.
    struct Done {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };
    auto done = std::make_shared<Done>();
    std::thread([releases = releases_, done] {
        if (releases) releases->releaseAll();
        std::lock_guard lock(done->mutex);
        done->done = true;
        done->finished.notify_all();
    }).detach();
    {
        std::unique_lock lock(done->mutex);
        done->finished.wait_for(lock, kReleasePatience, [&] { return done->done; });
    }
    // Ended by the signal itself, as it would have been without a handler; after a clean exit that the teardown held
    // up, with the exit code the program had reached.
    if (signal == 0) ::_exit(exitCode_);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    ::_exit(128 + signal);
}

} // namespace orvane::linux_platform
