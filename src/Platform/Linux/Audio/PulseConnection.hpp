#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/Signal.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct pa_context;
struct pa_threaded_mainloop;
struct pa_time_event;

namespace orvane::linux_platform {

// One client connection to the PulseAudio server, on its own event thread. It keeps the server's default sink up
// to date and announces changes (a new default sink, the server going away or coming back, a stream failing) on
// the main thread. Connecting and every exchange with the server happen on the event thread; the main thread only
// reads the state kept here, so a stuck server never holds it up. While no server answers it tries again, less
// and less often, and announces a change once one does (a sound server that starts late or restarts).
class PulseConnection {
public:
    // How long a connection attempt may take before it counts as failed.
    static constexpr double kConnectLimitSeconds = 3.0;
    // The wait before the first retry; it doubles with every failed attempt up to the longest wait.
    static constexpr double kFirstRetrySeconds = 1.0;
    static constexpr double kLongestRetrySeconds = 30.0;

    // `server` is a server address ("unix:/run/user/1000/pulse/native"); nullopt for the user's usual server.
    // Starts connecting at once.
    PulseConnection(std::shared_ptr<Scheduler> scheduler, std::optional<std::string> server);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // The default sink's name; nullopt while not connected or when the server has none. Main thread.
    std::optional<std::string> defaultSink();
    // Why there is no connection, in the library's words. With the lock held.
    std::string lastErrorLocked() const;

    // For a client that keeps more of the server's state: called on the event thread with the lock held.
    struct EventHooks {
        // Subscription mask bits wanted besides the server's own.
        unsigned subscriptions = 0;
        // The connection became ready (again); also called at once when it already is.
        std::function<void()> ready;
        // A subscription event: its type bits and the object's index.
        std::function<void(unsigned type, std::uint32_t index)> event;
        // The server went away.
        std::function<void()> lost;
    };
    // Installs the hooks (empty hooks remove them). Main thread; takes the lock itself.
    void setEventHooks(EventHooks hooks);

    [[nodiscard]] Connection observeChanges(std::function<void()> onChange);
    // Announces a change on the main thread. Any thread.
    void announceChange();

    // Holds the event thread's lock while it lives (nothing when the event thread never started).
    class Lock {
    public:
        explicit Lock(const PulseConnection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* mainloop_;
    };

    // For streams, with the lock held: the context, valid while ready.
    pa_context* context() const { return context_; }
    bool isReady() const;

private:
    // All with the lock held, or on the event thread.
    void connectLocked();
    void failedLocked();
    void scheduleRetryLocked();
    void cancelTimerLocked();
    void armTimerLocked(double seconds, void (*callback)(PulseConnection&));
    void dropContextLocked();
    void refreshDefaultSinkLocked();
    void subscribeLocked();

    // The library's C callbacks.
    struct Callbacks;
    friend struct Callbacks;

    std::shared_ptr<Scheduler> scheduler_;
    std::optional<std::string> server_;
    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* timer_ = nullptr;
    void (*timerAction_)(PulseConnection&) = nullptr;
    double nextRetrySeconds_ = kFirstRetrySeconds;
    bool wasReady_ = false;
    std::optional<std::string> defaultSink_;
    EventHooks hooks_;
    std::shared_ptr<Signal<>> changes_ = std::make_shared<Signal<>>();
};

} // namespace orvane::linux_platform
