#include "Platform/Linux/Power/LogindIdleInhibitor.hpp"

#include "Core/Support/Log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

namespace orvane::linux_platform {
namespace {

constexpr const char* kProgram = "Orvane";
constexpr const char* kScreenSaver = "org.freedesktop.ScreenSaver";
constexpr const char* kScreenSaverPath = "/org/freedesktop/ScreenSaver";

} // namespace

class LogindIdleInhibitor::Hold final : public IdleInhibition {
public:
    Hold(int fd, std::shared_ptr<sd_bus> session, std::optional<std::uint32_t> cookie)
        : fd_(fd), session_(std::move(session)), cookie_(cookie) {}
    ~Hold() override {
        // logind lets go of the inhibitor when its last descriptor closes.
        ::close(fd_);
        if (cookie_) {
            sd_bus_call_method(session_.get(), kScreenSaver, kScreenSaverPath, kScreenSaver, "UnInhibit", nullptr,
                               nullptr, "u", *cookie_);
        }
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    int fd_;
    std::shared_ptr<sd_bus> session_;
    std::optional<std::uint32_t> cookie_;
};

LogindIdleInhibitor::LogindIdleInhibitor(std::string systemBusAddress, std::string sessionBusAddress)
    : systemBusAddress_(std::move(systemBusAddress)), sessionBusAddress_(std::move(sessionBusAddress)) {}

std::shared_ptr<sd_bus> LogindIdleInhibitor::bus(bool system) {
    auto& bus = system ? systemBus_ : sessionBus_;
    // A connection the peer closed is opened again.
    if (bus && sd_bus_is_open(bus.get()) <= 0) bus.reset();
    if (!bus) {
        std::string error;
        if (auto opened = openBus(system, system ? systemBusAddress_ : sessionBusAddress_, error)) {
            bus = std::shared_ptr<sd_bus>(opened.release(), SdBusUnref{});
        } else if (system) {
            logLine("Orvane: keep-awake unavailable: " + error);
        }
    }
    return bus;
}

std::unique_ptr<IdleInhibition> LogindIdleInhibitor::inhibit(const std::string& name) {
    const auto system = bus(true);
    if (!system) return nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* rawReply = nullptr;
    int r = sd_bus_call_method(system.get(), "org.freedesktop.login1", "/org/freedesktop/login1",
                               "org.freedesktop.login1.Manager", "Inhibit", &error, &rawReply, "ssss", "idle",
                               kProgram, name.c_str(), "block");
    SdBusMessagePtr reply(rawReply);
    int fd = -1;
    if (r >= 0) r = sd_bus_message_read(reply.get(), "h", &fd);
    // The reply owns its descriptor; the hold keeps a copy of its own.
    if (r >= 0 && (fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 3)) < 0) r = -errno;
    if (r < 0) {
        logLine("Orvane: keep-awake refused by logind: " + describeBusError(error, r));
        sd_bus_error_free(&error);
        return nullptr;
    }

    std::optional<std::uint32_t> cookie;
    const auto session = bus(false);
    if (session) {
        sd_bus_message* rawSaverReply = nullptr;
        std::uint32_t value = 0;
        if (sd_bus_call_method(session.get(), kScreenSaver, kScreenSaverPath, kScreenSaver, "Inhibit", nullptr,
                               &rawSaverReply, "ss", kProgram, name.c_str()) >= 0 &&
            sd_bus_message_read(rawSaverReply, "u", &value) >= 0) {
            cookie = value;
        }
        sd_bus_message_unref(rawSaverReply);
    }
    return std::make_unique<Hold>(fd, session, cookie);
}

} // namespace orvane::linux_platform
