#include "Platform/Linux/Power/TrayHostWatch.hpp"

#include "Platform/Linux/Bus/BusAddress.hpp"
#include "Platform/Linux/Bus/LookAgain.hpp"
#include "Platform/Linux/Power/SdBus.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>

namespace orvane::linux_platform {
namespace {

constexpr const char* kHost = "org.kde.StatusNotifierWatcher";
constexpr const char* kHostPath = "/StatusNotifierWatcher";

std::string hostSilent() {
    return std::string("the tray host (") + kHost + ") did not answer within " +
           std::to_string(std::chrono::duration_cast<std::chrono::seconds>(TrayHostWatch::kAnswerWithin).count()) +
           " seconds";
}

// Asks the host what the toolkit asks as it makes the item (how it looks, then whether a tray shows items), each
// within kAnswerWithin, unless `stopped` first: empty when it answered both, or when there is no host (the bus says
// so at once).
std::string askHost(sd_bus* bus, const std::function<bool()>& stopped) {
    for (const bool property : {false, true}) {
        if (stopped()) return {};
        SdBusMessagePtr call = property ? newMethodCall(bus, kHost, kHostPath, "org.freedesktop.DBus.Properties", "Get")
                                        : newMethodCall(bus, kHost, kHostPath, "org.freedesktop.DBus.Introspectable",
                                                        "Introspect");
        if (!call || (property && sd_bus_message_append(call.get(), "ss", kHost, "IsStatusNotifierHostRegistered") < 0))
            return {};
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        const int r = callBy(bus, call.get(), std::chrono::steady_clock::now() + TrayHostWatch::kAnswerWithin, &error,
                             &reply);
        const bool silent = r == -ETIMEDOUT || sd_bus_error_has_name(&error, SD_BUS_ERROR_NO_REPLY);
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        if (silent) return hostSilent();
    }
    return {};
}

} // namespace

TrayHostWatch::TrayHostWatch(std::shared_ptr<Scheduler> main, std::function<void(const std::string&)> changed,
                             std::string address)
    : main_(std::move(main)),
      changed_(std::make_shared<std::function<void(const std::string&)>>(std::move(changed))),
      address_(std::move(address)),
      stopFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // Even connecting may wait on the bus: all of it happens on the thread.
    thread_ = std::thread([this] { run(); });
}

TrayHostWatch::~TrayHostWatch() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto ignored = ::write(stopFd_, &one, sizeof one);
    thread_.join();
    ::close(stopFd_);
}

bool TrayHostWatch::pause(std::chrono::milliseconds wait) const {
    pollfd stop{stopFd_, POLLIN, 0};
    while (::poll(&stop, 1, static_cast<int>(wait.count())) < 0 && errno == EINTR) {
    }
    return stop.revents == 0;
}

void TrayHostWatch::tell(const std::string& silence) {
    main_->post([changed = std::weak_ptr(changed_), silence] {
        if (const auto alive = changed.lock()) (*alive)(silence);
    });
}

void TrayHostWatch::run() {
    std::optional<std::string> told; // none before the first outcome
    bool met = false;                // whether a bus answered before
    LookAgain pauses;
    for (;;) {
        // Looked up each time: a bus may come to the user's runtime folder later.
        const std::string address = address_.empty() ? sessionBusAddress() : address_;
        std::string error;
        int failure = 0;
        SdBusPtr bus = address.empty() ? nullptr : openBus(false, address, error, &failure);
        // Refused, or no socket there: nobody listens at the address.
        const bool nobody = !bus && (failure == ECONNREFUSED || failure == ENOENT);
        std::string silence;
        if (address.empty()) {
            // The toolkit's D-Bus library would look for one through the X server, starting a program that reads an
            // address any X client may have set.
            silence = "no session bus is named";
        } else if (nobody) {
            if (met) silence = "the session bus went away";
        } else if (!bus) {
            // Also one whose queue of new connections is full: it has stopped taking them.
            silence = error;
        } else if (const int greeted = awaitGreeting(bus.get(), std::chrono::steady_clock::now() + kBusGreetingPatience,
                                                     stopFd_);
                   greeted <= 0) {
            if (!pause(std::chrono::milliseconds(0))) return;
            silence = greeted == 0 ? silentBus(false)
                                   : "cannot connect to the session bus: " + describeBusError({}, greeted);
        } else {
            silence = askHost(bus.get(), [this] { return !pause(std::chrono::milliseconds(0)); });
            if (!pause(std::chrono::milliseconds(0))) return;
        }
        if (silence != told) tell(silence);
        told = silence;
        if (bus && silence.empty()) {
            met = true;
            pauses.reset();
            // Until the bus goes, or the watch does. A bus found after that is one the item has not met, even when
            // it answers at once.
            if (processUntilStopped(bus.get(), stopFd_) == 0) return;
            told = "the session bus went away";
            tell(*told);
            continue;
        }
        // The named bus not there from the start: the toolkit finds none either, and keeps to that.
        if (nobody && !met) return;
        bus.reset();
        if (!pause(pauses.next())) return;
    }
}

} // namespace orvane::linux_platform
