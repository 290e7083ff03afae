#include "Platform/Linux/Desktop/GioLaunch.hpp"

#include "Platform/Linux/Bus/BusAddress.hpp"
#include "Platform/Linux/Bus/GioSessionBus.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

namespace orvane::linux_platform {
namespace {

// How long the bus may take to greet: as long as the other clients of the bus give it.
constexpr std::chrono::seconds kLookTime{5};

struct Launch {
    enum State { waiting, launching, givenUp };

    GAppLaunchContext* context;
    GioLaunchCall call;
    std::function<void(const std::string&)> done; // the calling thread's only
    std::chrono::steady_clock::time_point deadline;
    // Either the launching thread goes on to launch, or the calling thread gives up on it first: never both.
    std::atomic<int> state = waiting;
    std::string error;  // the launching thread's, read once it is done
    unsigned watch = 0; // the calling thread's

    ~Launch() { g_object_unref(context); }
    void answer(const std::string& text) {
        if (auto told = std::exchange(done, nullptr)) told(text);
    }
};

using Shared = std::shared_ptr<Launch>;

std::string errorText(GError* error, const char* otherwise) {
    std::string text = error && error->message ? error->message : otherwise;
    if (error) g_error_free(error);
    return text;
}

// Runs GIO's launch on this thread's own main context until it ended or its time is up.
std::string launchOnThisThread(Launch& launch) {
    GMainContext* own = g_main_context_new();
    g_main_context_push_thread_default(own);
    GCancellable* cancellable = g_cancellable_new();
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(launch.deadline - std::chrono::steady_clock::now());
    GSource* timeUp = g_timeout_source_new(guint(std::max<long long>(left.count(), 0)));
    g_source_set_callback(
        timeUp,
        +[](gpointer data) -> gboolean {
            g_cancellable_cancel(static_cast<GCancellable*>(data));
            return G_SOURCE_REMOVE;
        },
        cancellable, nullptr);
    g_source_attach(timeUp, own);
    GAsyncResult* ended = nullptr;
    launch.call.start(
        launch.context, cancellable,
        +[](GObject*, GAsyncResult* result, gpointer data) {
            *static_cast<GAsyncResult**>(data) = G_ASYNC_RESULT(g_object_ref(result));
        },
        &ended);
    while (!ended) g_main_context_iteration(own, TRUE);
    GError* error = nullptr;
    const bool started = launch.call.finish(ended, &error);
    const bool late = g_cancellable_is_cancelled(cancellable);
    std::string text = started ? std::string() : errorText(error, "it could not be started");
    if (!started && late) text = "it did not start within " + std::to_string(kGioLaunchTime.count()) + " seconds";
    g_object_unref(ended);
    g_source_destroy(timeUp);
    g_source_unref(timeUp);
    g_object_unref(cancellable);
    // What GIO still has under way here (a flush of what it told the bus) ends with the context.
    while (g_main_context_iteration(own, FALSE)) {
    }
    g_main_context_pop_thread_default(own);
    g_main_context_unref(own);
    return text;
}

void launchOnPoolThread(GTask* task, gpointer, gpointer data, GCancellable*) {
    Launch& launch = **static_cast<Shared*>(data);
    const auto lookUntil = std::min(launch.deadline, std::chrono::steady_clock::now() + kLookTime);
    const TakenGioBus taken = takeGioBus({}, sessionBusAddress(), lookUntil, nullptr);
    int waiting = Launch::waiting;
    if (!taken.bus) {
        launch.error = "the session bus can't be used: " + taken.why;
    } else if (launch.state.compare_exchange_strong(waiting, Launch::launching)) {
        launch.error = launchOnThisThread(launch);
    }
    // Let go only now: GIO hands the launch the connection held here rather than making its own.
    if (taken.bus) g_object_unref(taken.bus);
    g_task_return_boolean(task, TRUE);
}

} // namespace

void launchOffMainThread(GAppLaunchContext* context, GioLaunchCall call,
                         std::function<void(const std::string& error)> done) {
    auto launch = std::make_shared<Launch>();
    launch->context = context;
    launch->call = std::move(call);
    launch->done = std::move(done);
    launch->deadline = std::chrono::steady_clock::now() + kGioLaunchTime;
    // A launching thread that waits past the launch's time on what GIO does before it launches (a bus that greeted
    // the look and no more) is given up on: the launch is said to have failed, and the thread makes none later.
    launch->watch = g_timeout_add_seconds_full(
        G_PRIORITY_DEFAULT, guint(kGioLaunchTime.count()),
        +[](gpointer data) -> gboolean {
            Launch& waited = **static_cast<Shared*>(data);
            waited.watch = 0;
            int waiting = Launch::waiting;
            if (waited.state.compare_exchange_strong(waiting, Launch::givenUp))
                waited.answer("it did not start within " + std::to_string(kGioLaunchTime.count()) + " seconds");
            return G_SOURCE_REMOVE;
        },
        new Shared(launch), [](gpointer data) { delete static_cast<Shared*>(data); });
    GTask* task = g_task_new(
        nullptr, nullptr,
        +[](GObject*, GAsyncResult* result, gpointer) {
            Launch& ended = **static_cast<Shared*>(g_task_get_task_data(G_TASK(result)));
            if (ended.watch) g_source_remove(std::exchange(ended.watch, 0));
            if (ended.state.load() != Launch::givenUp) ended.answer(ended.error);
        },
        nullptr);
    g_task_set_task_data(task, new Shared(launch), [](gpointer data) { delete static_cast<Shared*>(data); });
    g_task_run_in_thread(task, launchOnPoolThread);
    g_object_unref(task);
}

} // namespace orvane::linux_platform
