#include "Platform/Linux/Audio/PulseConnection.hpp"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop-api.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <mutex>

#include <sys/stat.h>

namespace orvane::linux_platform {

namespace {

// The sound library makes its folders private by setting the process's umask around each one it creates, and
// starting a connection may do that. Two threads doing it at once can leave the umask 0077 for good, which every
// app launched from a Ring inherits; so the program starts one connection at a time, under this lock, and puts back
// the umask the user set once a start has run. Never destroyed: a retry on a connection's thread may come late.
std::mutex& umaskLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// The umask the program started with: read by the first connection, before any connection's thread runs.
mode_t userUmask() {
    static const mode_t mask = [] {
        const mode_t found = ::umask(0077);
        ::umask(found);
        return found;
    }();
    return mask;
}

// Needs no lock: starts never overlap, so whatever a start runs into, the umask it puts back is the user's. (The
// state callback below may run inside a start, which holds the lock.)
void restoreUserUmask() { ::umask(userUmask()); }

} // namespace

struct PulseConnection::Callbacks {
    static void contextState(pa_context* context, void* userdata) {
        auto& self = *static_cast<PulseConnection*>(userdata);
        const auto state = pa_context_get_state(context);
        if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state)) restoreUserUmask();
        if (state == PA_CONTEXT_READY) {
            self.wasReady_ = true;
            self.nextRetrySeconds_ = kFirstRetrySeconds;
            self.cancelTimerLocked();
            pa_context_set_subscribe_callback(context, &Callbacks::subscription, &self);
            self.subscribeLocked();
            self.refreshDefaultSinkLocked();
            if (self.hooks_.ready) self.hooks_.ready();
        } else if (!PA_CONTEXT_IS_GOOD(state)) {
            self.failedLocked();
        }
    }

    static void subscription(pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* userdata) {
        auto& self = *static_cast<PulseConnection*>(userdata);
        if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SERVER) {
            self.refreshDefaultSinkLocked();
        }
        if (self.hooks_.event) self.hooks_.event(type, index);
    }

    static void serverInfo(pa_context*, const pa_server_info* info, void* userdata) {
        auto& self = *static_cast<PulseConnection*>(userdata);
        std::optional<std::string> sink;
        if (info && info->default_sink_name && *info->default_sink_name) sink = info->default_sink_name;
        if (sink != self.defaultSink_) {
            self.defaultSink_ = std::move(sink);
            self.announceChange();
        }
    }

    static void timer(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* userdata) {
        auto& self = *static_cast<PulseConnection*>(userdata);
        api->time_free(event);
        self.timer_ = nullptr;
        if (auto action = std::exchange(self.timerAction_, nullptr)) action(self);
    }
};

PulseConnection::PulseConnection(std::shared_ptr<Scheduler> scheduler, std::optional<std::string> server)
    : scheduler_(std::move(scheduler)), server_(std::move(server)) {
    userUmask();
    mainloop_ = pa_threaded_mainloop_new();
    if (mainloop_ && pa_threaded_mainloop_start(mainloop_) < 0) {
        pa_threaded_mainloop_free(mainloop_);
        mainloop_ = nullptr;
    }
    if (!mainloop_) return;
    Lock lock(*this);
    connectLocked();
}

PulseConnection::~PulseConnection() {
    if (!mainloop_) return;
    {
        Lock lock(*this);
        cancelTimerLocked();
        dropContextLocked();
    }
    pa_threaded_mainloop_stop(mainloop_);
    pa_threaded_mainloop_free(mainloop_);
}

PulseConnection::Lock::Lock(const PulseConnection& connection) : mainloop_(connection.mainloop_) {
    if (mainloop_) pa_threaded_mainloop_lock(mainloop_);
}

PulseConnection::Lock::~Lock() {
    if (mainloop_) pa_threaded_mainloop_unlock(mainloop_);
}

bool PulseConnection::isReady() const {
    return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY;
}

void PulseConnection::connectLocked() {
    dropContextLocked();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), "Orvane");
    if (!context_) return scheduleRetryLocked();
    pa_context_set_state_callback(context_, &Callbacks::contextState, this);
    bool started = false;
    {
        const std::lock_guard lock(umaskLock());
        started = pa_context_connect(context_, server_ ? server_->c_str() : nullptr, PA_CONTEXT_NOAUTOSPAWN,
                                     nullptr) >= 0;
        restoreUserUmask();
    }
    if (!started) return scheduleRetryLocked();
    // A server that accepts the connection and never answers must not hold it open for ever.
    armTimerLocked(kConnectLimitSeconds, [](PulseConnection& self) {
        if (!self.isReady()) self.scheduleRetryLocked();
    });
}

void PulseConnection::failedLocked() {
    if (std::exchange(wasReady_, false)) {
        // The server went away: there is no output until it returns.
        defaultSink_.reset();
        if (hooks_.lost) hooks_.lost();
        announceChange();
    }
    scheduleRetryLocked();
}

void PulseConnection::setEventHooks(EventHooks hooks) {
    Lock lock(*this);
    hooks_ = std::move(hooks);
    // A connection that is already up hears of the new subscriptions now.
    if (isReady()) {
        subscribeLocked();
        if (hooks_.ready) hooks_.ready();
    }
}

void PulseConnection::subscribeLocked() {
    const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SERVER | hooks_.subscriptions);
    if (auto* op = pa_context_subscribe(context_, mask, nullptr, nullptr)) pa_operation_unref(op);
}

void PulseConnection::scheduleRetryLocked() {
    const double wait = nextRetrySeconds_;
    nextRetrySeconds_ = std::min(nextRetrySeconds_ * 2, kLongestRetrySeconds);
    // The failed context is dropped by the retry, never from inside its own callback.
    armTimerLocked(wait, [](PulseConnection& self) { self.connectLocked(); });
}

void PulseConnection::armTimerLocked(double seconds, void (*callback)(PulseConnection&)) {
    cancelTimerLocked();
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, static_cast<pa_usec_t>(seconds * PA_USEC_PER_SEC));
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_);
    timer_ = api->time_new(api, &when, &Callbacks::timer, this);
    if (timer_) timerAction_ = callback;
}

void PulseConnection::cancelTimerLocked() {
    if (!timer_) return;
    pa_threaded_mainloop_get_api(mainloop_)->time_free(timer_);
    timer_ = nullptr;
    timerAction_ = nullptr;
}

void PulseConnection::refreshDefaultSinkLocked() {
    if (auto* op = pa_context_get_server_info(context_, &Callbacks::serverInfo, this)) pa_operation_unref(op);
}

void PulseConnection::dropContextLocked() {
    if (!context_) return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
    wasReady_ = false;
    defaultSink_.reset();
}

std::optional<std::string> PulseConnection::defaultSink() {
    Lock lock(*this);
    return isReady() ? defaultSink_ : std::nullopt;
}

std::string PulseConnection::lastErrorLocked() const {
    if (!mainloop_) return "the sound server's event loop could not start";
    if (context_ && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) && !isReady()) {
        return "the sound server has not answered yet";
    }
    return pa_strerror(context_ ? pa_context_errno(context_) : PA_ERR_CONNECTIONREFUSED);
}

Connection PulseConnection::observeChanges(std::function<void()> onChange) {
    return changes_->connect([onChange = std::move(onChange)] { onChange(); });
}

void PulseConnection::announceChange() {
    std::weak_ptr<Signal<>> changes = changes_;
    scheduler_->post([changes] {
        if (auto signal = changes.lock()) signal->emit();
    });
}

} // namespace orvane::linux_platform
