#include "Platform/Linux/Audio/PulseConnection.hpp"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop-api.h>
#include <pulse/rtclock.h>
#include <pulse/sample.h>
#include <pulse/timeval.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

namespace orvane::linux_platform {
namespace {

// How long any one exchange with the server may take before it counts as failed.
constexpr pa_usec_t kWaitLimit = 3 * PA_USEC_PER_SEC;

struct WaitTimer {
    bool expired = false;
    PulseConnection* connection = nullptr;
};

} // namespace

struct PulseConnection::Callbacks {
    static void contextState(pa_context* context, void* userdata) {
        auto* self = static_cast<PulseConnection*>(userdata);
        const auto state = pa_context_get_state(context);
        if (state == PA_CONTEXT_READY) self->wasReady_ = true;
        if (!PA_CONTEXT_IS_GOOD(state) && self->wasReady_) {
            // The server went away: there is no output until it returns.
            self->wasReady_ = false;
            self->defaultSink_.reset();
            if (self->hooks_.lost) self->hooks_.lost();
            self->announceChange();
        }
        self->signal();
    }

    static void subscription(pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* userdata) {
        auto* self = static_cast<PulseConnection*>(userdata);
        if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SERVER) {
            self->refreshDefaultSinkLocked(true);
        }
        if (self->hooks_.event) self->hooks_.event(type, index);
    }

    static void serverInfo(PulseConnection* self, const pa_server_info* info, bool announce) {
        std::optional<std::string> sink;
        if (info && info->default_sink_name && *info->default_sink_name) sink = info->default_sink_name;
        if (sink != self->defaultSink_) {
            self->defaultSink_ = std::move(sink);
            if (announce) self->announceChange();
        }
        self->signal();
    }
    static void serverInfoQuietly(pa_context*, const pa_server_info* info, void* userdata) {
        serverInfo(static_cast<PulseConnection*>(userdata), info, false);
    }
    static void serverInfoAnnounced(pa_context*, const pa_server_info* info, void* userdata) {
        serverInfo(static_cast<PulseConnection*>(userdata), info, true);
    }

    static void timerExpired(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
        auto* timer = static_cast<WaitTimer*>(userdata);
        timer->expired = true;
        timer->connection->signal();
    }
};

PulseConnection::PulseConnection(std::shared_ptr<Scheduler> scheduler, std::optional<std::string> server)
    : scheduler_(std::move(scheduler)), server_(std::move(server)) {
    mainloop_ = pa_threaded_mainloop_new();
    if (mainloop_ && pa_threaded_mainloop_start(mainloop_) < 0) {
        pa_threaded_mainloop_free(mainloop_);
        mainloop_ = nullptr;
    }
}

PulseConnection::~PulseConnection() {
    if (!mainloop_) return;
    {
        Lock lock(*this);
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

bool PulseConnection::ensureConnected() {
    if (!mainloop_) return false;
    bool ready = false;
    {
        Lock lock(*this);
        if (!isReady()) connectLocked();
        ready = isReady();
    }
    if (!ready) scheduleRetry();
    return ready;
}

void PulseConnection::scheduleRetry() {
    if (retryTask_.isActive()) return;
    retryTask_ = scheduler_->after(kRetrySeconds, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->retry();
    });
}

void PulseConnection::retry() {
    retryTask_ = ScopedTask{};
    if (ensureConnected()) announceChange();
}

void PulseConnection::connectLocked() {
    dropContextLocked();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), "Orvane");
    if (!context_) return;
    pa_context_set_state_callback(context_, &Callbacks::contextState, this);
    if (pa_context_connect(context_, server_ ? server_->c_str() : nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return;
    }
    const bool settled = waitLocked([this] {
        const auto state = pa_context_get_state(context_);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (!settled || !isReady()) return;
    pa_context_set_subscribe_callback(context_, &Callbacks::subscription, this);
    const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SERVER | hooks_.subscriptions);
    if (auto* op = pa_context_subscribe(context_, mask, nullptr, nullptr)) pa_operation_unref(op);
    refreshDefaultSinkLocked(false);
    if (hooks_.ready) hooks_.ready();
}

void PulseConnection::setEventHooks(EventHooks hooks) {
    Lock lock(*this);
    hooks_ = std::move(hooks);
}

void PulseConnection::refreshDefaultSinkLocked(bool announce) {
    pa_operation* op = pa_context_get_server_info(
        context_, announce ? &Callbacks::serverInfoAnnounced : &Callbacks::serverInfoQuietly, this);
    if (!op) return;
    // At connect time the answer is awaited; later refreshes arrive on the event thread by themselves.
    if (!announce) waitLocked([op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; });
    pa_operation_unref(op);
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
    if (!ensureConnected()) return std::nullopt;
    Lock lock(*this);
    return defaultSink_;
}

std::string PulseConnection::lastError() {
    if (!mainloop_) return "the sound server's event loop could not start";
    Lock lock(*this);
    return lastErrorLocked();
}

std::string PulseConnection::lastErrorLocked() const {
    return pa_strerror(context_ ? pa_context_errno(context_) : PA_ERR_CONNECTIONREFUSED);
}

bool PulseConnection::waitLocked(const std::function<bool()>& done) {
    if (done()) return true;
    if (!context_) return false;
    WaitTimer timer{false, this};
    pa_time_event* event =
        pa_context_rttime_new(context_, pa_rtclock_now() + kWaitLimit, &Callbacks::timerExpired, &timer);
    while (!done() && !timer.expired && event) pa_threaded_mainloop_wait(mainloop_);
    if (event) pa_threaded_mainloop_get_api(mainloop_)->time_free(event);
    return done();
}

void PulseConnection::signal() { pa_threaded_mainloop_signal(mainloop_, 0); }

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
