#include "Platform/Linux/Display/SysfsBacklight.hpp"

#include "Core/Support/Log.hpp"
#include "Platform/Edid.hpp"
#include "Platform/Linux/Display/DrmConnectors.hpp"
#include "Platform/Linux/SdBusOpen.hpp"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>

namespace orvane::linux_platform {
namespace fs = std::filesystem;
namespace {

// logind answers at once; a stuck bus must not stall the turning Knob for long.
constexpr std::uint64_t callTimeoutUsec = 500'000;

// "eDP-1" (DRM), "eDP1" and "eDP-1" (X drivers) name the same connector.
std::string connectorKey(const std::string& name) {
    std::string key;
    for (const char c : name)
        if (c != '-') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

SysfsBacklight::SysfsBacklight(std::shared_ptr<ScreenService> screens, fs::path sysfsRoot, std::string busAddress)
    : screens_(std::move(screens)), sysfsRoot_(std::move(sysfsRoot)), busAddress_(std::move(busAddress)) {}

SysfsBacklight::~SysfsBacklight() { sd_bus_flush_close_unref(bus_); }

std::optional<std::string> SysfsBacklight::device(std::uint32_t display) {
    const auto screens = screens_->screens();
    const auto it =
        std::find_if(screens.begin(), screens.end(), [&](const ScreenInfo& s) { return s.displayID == display; });
    if (it == screens.end() || !isBuiltInConnector(it->name)) return std::nullopt;
    const auto connectors = drmConnectors(sysfsRoot_);
    for (const auto& c : connectors)
        if (c.backlight && connectorKey(c.name) == connectorKey(it->name)) return c.backlight;

    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(sysfsRoot_ / "class" / "backlight", ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const char* type : {"raw", "platform", "firmware"})
        for (const auto& name : names)
            if (sysfsLine(sysfsRoot_ / "class" / "backlight" / name / "type") == type) return name;
    return std::nullopt;
}

std::optional<long> SysfsBacklight::readNumber(const std::string& device, const char* file) const {
    std::ifstream in(sysfsRoot_ / "class" / "backlight" / device / file);
    long value = 0;
    if (!(in >> value) || value < 0) return std::nullopt;
    return value;
}

bool SysfsBacklight::canChangeBrightness(std::uint32_t display) {
    const auto name = device(display);
    return name && readNumber(*name, "max_brightness").value_or(0) > 0;
}

std::optional<double> SysfsBacklight::brightness(std::uint32_t display) {
    const auto name = device(display);
    if (!name) return std::nullopt;
    const auto max = readNumber(*name, "max_brightness");
    const auto current = readNumber(*name, "brightness");
    if (!max || *max <= 0 || !current) return std::nullopt;
    return std::min(1.0, double(*current) / double(*max));
}

bool SysfsBacklight::setBrightness(std::uint32_t display, double level) {
    const auto name = device(display);
    if (!name) return false;
    const auto max = readNumber(*name, "max_brightness");
    if (!max || *max <= 0) return false;
    const double clamped = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0;
    const auto value = static_cast<std::uint32_t>(std::lround(clamped * double(*max)));
    sd_bus* connection = bus();
    if (!connection) return false;

    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = sd_bus_message_new_method_call(connection, &call, "org.freedesktop.login1",
                                           "/org/freedesktop/login1/session/auto", "org.freedesktop.login1.Session",
                                           "SetBrightness");
    if (r >= 0) r = sd_bus_message_append(call, "ssu", "backlight", name->c_str(), value);
    if (r >= 0) r = sd_bus_call(connection, call, callTimeoutUsec, &error, &reply);
    if (r < 0) {
        logLine(std::string("Orvane: setting the backlight failed: ") +
                (error.message ? error.message : std::strerror(-r)));
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    return r >= 0;
}

sd_bus* SysfsBacklight::bus() {
    if (bus_) return bus_;
    const int r = openSystemBus(&bus_, busAddress_);
    if (r < 0) {
        logLine(std::string("Orvane: cannot reach logind to set the backlight: ") + std::strerror(-r));
        bus_ = sd_bus_flush_close_unref(bus_);
    }
    return bus_;
}

} // namespace orvane::linux_platform
