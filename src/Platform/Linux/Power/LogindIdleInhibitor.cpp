#include "Platform/Linux/Power/LogindIdleInhibitor.hpp"

#include "Base/Support/Log.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Platform/Linux/Power/SdBus.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <optional>

namespace orvane::linux_platform {
namespace {

constexpr const char* kProgram = "Orvane";
constexpr const char* kScreenSaver = "org.freedesktop.ScreenSaver";
constexpr const char* kScreenSaverPath = "/org/freedesktop/ScreenSaver";
constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";

// The bus has no logind to ask.
bool isMissing(const sd_bus_error& error) {
    return sd_bus_error_has_name(&error, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
           sd_bus_error_has_name(&error, SD_BUS_ERROR_NAME_HAS_NO_OWNER);
}

} // namespace

// The bus connections, used on the queue only. The queue is the last member, so it stops (finishing what was
// asked) before the connections go.
struct LogindIdleInhibitor::Link {
    std::string systemBusAddress;
    std::string sessionBusAddress;
    std::shared_ptr<sd_bus> systemBus;
    std::shared_ptr<sd_bus> sessionBus;
    // Whether the system bus and logind were there at the last look; read on the main thread.
    std::atomic<bool> available{true};
    // A look is queued and has not finished.
    std::atomic<bool> looking{false};
    ThreadSerialQueue queue{"app.orvane.keep-awake"};

    void setAvailable(bool now, const std::string& why = {}) {
        // Said once each time keep-awake goes away, however often it is asked for meanwhile.
        if (available.exchange(now) && !now) logLine("Orvane: keep-awake unavailable: " + why);
    }

    // Finds out whether logind answers on the system bus.
    void look() {
        if (const auto system = bus(true)) {
            sd_bus_error error = SD_BUS_ERROR_NULL;
            const int r = sd_bus_call_method(system.get(), kLogind, kLogindPath, "org.freedesktop.DBus.Peer", "Ping",
                                             &error, nullptr, "");
            if (r >= 0) {
                setAvailable(true);
            } else if (isMissing(error)) {
                setAvailable(false, describeBusError(error, r));
            }
            sd_bus_error_free(&error);
        }
        looking = false;
    }

    std::shared_ptr<sd_bus> bus(bool system) {
        auto& bus = system ? systemBus : sessionBus;
        // A connection the peer closed is opened again.
        if (bus && sd_bus_is_open(bus.get()) <= 0) bus.reset();
        if (!bus) {
            std::string error;
            bool silent = false;
            if (auto opened = openGreetedBus(system, system ? systemBusAddress : sessionBusAddress, error, silent)) {
                bus = std::shared_ptr<sd_bus>(opened.release(), SdBusUnref{});
            } else if (system) {
                setAvailable(false, error);
            } else if (silent) {
                logLine("Orvane: keep-awake without the screen saver: " + error);
            }
        }
        return bus;
    }

    // The inhibitor's descriptor, or -1 when logind refused (logged).
    int takeInhibitor(const std::string& name) {
        const auto system = bus(true);
        if (!system) return -1;
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* rawReply = nullptr;
        int r = sd_bus_call_method(system.get(), kLogind, kLogindPath, "org.freedesktop.login1.Manager", "Inhibit",
                                   &error, &rawReply, "ssss", "idle", kProgram, name.c_str(), "block");
        SdBusMessagePtr reply(rawReply);
        int fd = -1;
        if (r >= 0) r = sd_bus_message_read(reply.get(), "h", &fd);
        // The reply owns its descriptor; the hold keeps a copy of its own.
        if (r >= 0 && (fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 3)) < 0) r = -errno;
        if (r < 0) {
            if (isMissing(error)) {
                setAvailable(false, describeBusError(error, r));
            } else {
                logLine("Orvane: keep-awake refused by logind: " + describeBusError(error, r));
            }
            sd_bus_error_free(&error);
            return -1;
        }
        setAvailable(true);
        return fd;
    }

    std::optional<std::uint32_t> inhibitScreenSaver(const std::string& name) {
        const auto session = bus(false);
        if (!session) return std::nullopt;
        sd_bus_message* rawReply = nullptr;
        std::uint32_t cookie = 0;
        const bool held = sd_bus_call_method(session.get(), kScreenSaver, kScreenSaverPath, kScreenSaver, "Inhibit",
                                             nullptr, &rawReply, "ss", kProgram, name.c_str()) >= 0 &&
                          sd_bus_message_read(rawReply, "u", &cookie) >= 0;
        sd_bus_message_unref(rawReply);
        return held ? std::optional(cookie) : std::nullopt;
    }

    void letGo(int fd, std::optional<std::uint32_t> cookie) {
        // logind lets go of the inhibitor when its last descriptor closes.
        ::close(fd);
        // The screen saver ties its inhibition to the connection that asked for it.
        if (cookie && sessionBus) {
            sd_bus_call_method(sessionBus.get(), kScreenSaver, kScreenSaverPath, kScreenSaver, "UnInhibit", nullptr,
                               nullptr, "u", *cookie);
        }
    }
};

// A granted hold; let go on the queue, after everything asked before it.
class LogindIdleInhibitor::Hold final : public IdleInhibition {
public:
    Hold(std::shared_ptr<Link> link, int fd, std::optional<std::uint32_t> cookie)
        : link_(std::move(link)), fd_(fd), cookie_(cookie) {}
    ~Hold() override {
        link_->queue.async([link = link_.get(), fd = fd_, cookie = cookie_] { link->letGo(fd, cookie); });
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    std::shared_ptr<Link> link_;
    int fd_;
    std::optional<std::uint32_t> cookie_;
};

LogindIdleInhibitor::LogindIdleInhibitor(std::shared_ptr<Scheduler> main, std::string systemBusAddress,
                                         std::string sessionBusAddress)
    : main_(std::move(main)), link_(std::make_shared<Link>()) {
    link_->systemBusAddress = std::move(systemBusAddress);
    link_->sessionBusAddress = std::move(sessionBusAddress);
    link_->looking = true;
    link_->queue.async([link = link_.get()] { link->look(); });
}

bool LogindIdleInhibitor::isAvailable() const {
    if (link_->available) return true;
    if (!link_->looking.exchange(true)) link_->queue.async([link = link_.get()] { link->look(); });
    return false;
}

void LogindIdleInhibitor::inhibit(const std::string& name, Answer answered) {
    // Tasks use the link plainly: its queue finishes them before the link goes. The main thread holds it weakly,
    // as the inhibitor may be gone by the time the answer comes.
    link_->queue.async([link = link_.get(), weak = std::weak_ptr<Link>(link_), main = main_, name,
                        answered = std::move(answered)] {
        const int fd = link->takeInhibitor(name);
        const auto cookie = fd >= 0 ? link->inhibitScreenSaver(name) : std::nullopt;
        main->post([weak, answered, fd, cookie] {
            const auto held = weak.lock();
            if (fd < 0 || !held) {
                if (fd >= 0) ::close(fd);
                answered(nullptr);
                return;
            }
            answered(std::make_unique<Hold>(held, fd, cookie));
        });
    });
}

void LogindIdleInhibitor::drain() { link_->queue.drain(); }

} // namespace orvane::linux_platform
