#pragma once

#include "Core/Support/Scheduler.hpp"
#include "Core/Support/Signal.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct pa_context;
struct pa_threaded_mainloop;

namespace orvane::linux_platform {

// One client connection to the PulseAudio server, on its own event thread. It keeps the server's default sink up
// to date and announces changes (a new default sink, the server going away, a stream failing) on the main thread.
// Every wait for the server is bounded, so a stuck server never hangs the program. While no server answers it
// tries again every few seconds and announces a change once one does (a sound server that starts late or restarts).
class PulseConnection : public std::enable_shared_from_this<PulseConnection> {
public:
    // `server` is a server address ("unix:/run/user/1000/pulse/native"); nullopt for the user's usual server.
    PulseConnection(std::shared_ptr<Scheduler> scheduler, std::optional<std::string> server);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    static constexpr double kRetrySeconds = 2.0;

    // Connects when not connected. Main thread; takes the lock itself. False when no server answers.
    bool ensureConnected();
    // The default sink's name; nullopt when not connected or the server has none. Main thread.
    std::optional<std::string> defaultSink();
    // The reason of the last failure, in the library's words.
    std::string lastError();
    std::string lastErrorLocked() const;

    // For a client that keeps more of the server's state: called on the event thread with the lock held.
    struct EventHooks {
        // Subscription mask bits wanted besides the server's own.
        unsigned subscriptions = 0;
        // The connection became ready (again).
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

    // For streams: the context (valid while connected), the event thread's lock, and bounded waiting.
    pa_context* context() const { return context_; }
    pa_threaded_mainloop* mainloop() const { return mainloop_; }
    bool isReady() const;
    // With the lock held: waits until `done` holds or the time limit passes; returns `done()`.
    bool waitLocked(const std::function<bool()>& done);
    // Wakes a waitLocked(). Called from the library's callbacks.
    void signal();

private:
    void connectLocked();
    void scheduleRetry();
    void retry();
    void dropContextLocked();
    void refreshDefaultSinkLocked(bool announce);

    // The library's C callbacks.
    struct Callbacks;
    friend struct Callbacks;

    std::shared_ptr<Scheduler> scheduler_;
    std::optional<std::string> server_;
    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    bool wasReady_ = false;
    std::optional<std::string> defaultSink_;
    EventHooks hooks_;
    std::shared_ptr<Signal<>> changes_ = std::make_shared<Signal<>>();
    ScopedTask retryTask_;
};

} // namespace orvane::linux_platform
