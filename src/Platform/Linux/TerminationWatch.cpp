#include "Platform/Linux/TerminationWatch.hpp"

#include "Core/Support/Log.hpp"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>

#include <atomic>

namespace orvane::linux_platform {
namespace {

// The signal handler's only work: the signal's number down a pipe to the watch's thread. 0 stops the thread.
int signalPipe[2] = {-1, -1};
std::atomic<bool> quitTakenUp{false};
struct sigaction earlierInterrupt {}, earlierTerminate {};
constexpr char kStop = 0;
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
    quitTakenUp = false;
    if (::pipe2(signalPipe, O_CLOEXEC) != 0) {
        logLine("Orvane: cannot watch for termination signals");
        return;
    }
    thread_ = std::thread([this] { run(); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &earlierInterrupt);
    ::sigaction(SIGTERM, &action, &earlierTerminate);
}

TerminationWatch::~TerminationWatch() {
    if (!thread_.joinable()) return;
    ::sigaction(SIGINT, &earlierInterrupt, nullptr);
    ::sigaction(SIGTERM, &earlierTerminate, nullptr);
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &kStop, 1);
    thread_.join();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TerminationWatch::takenUp() { quitTakenUp = true; }

void TerminationWatch::run() {
    int first = 0;
    std::chrono::steady_clock::time_point deadline;
    for (;;) {
        int timeout = -1;
        if (first != 0 && !quitTakenUp) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) endNow(first);
            timeout = static_cast<int>(left.count());
        }
        pollfd readable{signalPipe[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, timeout);
        if (ready < 0 && errno != EINTR) return;
        if (ready <= 0) continue;
        char byte = kStop;
        if (::read(signalPipe[0], &byte, 1) != 1 || byte == kStop) return;
        if (first != 0) endNow(byte); // asked twice: the user means it
        first = byte;
        deadline = std::chrono::steady_clock::now() + patience_;
        if (askToQuit_) askToQuit_();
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
    // Ended by the signal itself, as it would have been without a handler.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    ::_exit(128 + signal);
}

} // namespace orvane::linux_platform
