/*
 * Finds the backlight device behind a built-in display, reads its level from sysfs and changes it
 * over D-Bus. A change is recorded in the shared Link on the caller's thread and then queued; the
 * queue makes the blocking call and drops the record once no send for that device is left. Until
 * then brightness() answers from the record instead of the file, so a reader doesn't see the level
 * jump back. Levels are fractions of the device's own max_brightness.
 */
#include "Platform/Linux/Display/SysfsBacklight.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Edid.hpp"
#include "Platform/Linux/Display/DrmConnectors.hpp"
#include "Platform/Linux/Power/SdBus.hpp"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

namespace orvane::linux_platform {
namespace fs = std::filesystem;
namespace {

// logind answers at once; a stuck bus must not stall the turning Knob for long.
constexpr std::uint64_t callTimeoutUsec = 500'000;

// "eDP-1" (DRM), "eDP1" and "eDP-1" (X drivers) name the same connector.
std::string connectorKey(const std::string& name) {
    // Dashes go and letters become lower case, so "eDP-1" and "eDP1" both give "edp1".
    std::string key;
    for (const char c : name)
        if (c != '-') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

// What the queue and the main thread share. The connection is the queue's alone.
struct SysfsBacklight::Link {
    std::string busAddress;
    SdBusPtr bus;
    std::mutex mutex;
    // Per device, the raw level last asked for and how many sends of it are still on the queue.
    std::map<std::string, std::pair<std::uint32_t, int>> pending;

    // Queue only. A bus that does not answer holds a send for its greeting time at most.
    sd_bus* connection() {
        // A failed attempt leaves bus null, so the next send tries to connect again.
        if (bus) return bus.get();
        std::string error;
        bool silent = false;
        bus = openGreetedBus(true, busAddress, error, silent);
        if (!bus) logLine("Orvane: cannot reach logind to set the backlight: " + error);
        return bus.get();
    }

    void send(const std::string& device, std::uint32_t value) {
        if (sd_bus* connection = this->connection()) {
            sd_bus_message* call = nullptr;
            sd_bus_message* reply = nullptr;
            sd_bus_error error = SD_BUS_ERROR_NULL;
            int r = sd_bus_message_new_method_call(connection, &call, "org.freedesktop.login1",
                                                   "/org/freedesktop/login1/session/auto",
                                                   "org.freedesktop.login1.Session", "SetBrightness");
            // "ssu" is the subsystem, the device name and the raw level as an unsigned 32-bit
            // number. Each step runs only if the one before succeeded, so r keeps the first
            // failure.
            if (r >= 0) r = sd_bus_message_append(call, "ssu", "backlight", device.c_str(), value);
            if (r >= 0) r = sd_bus_call(connection, call, callTimeoutUsec, &error, &reply);
            if (r < 0) {
                logLine(std::string("Orvane: setting the backlight failed: ") +
                        (error.message ? error.message : std::strerror(-r)));
            }
            // All three releases accept what a failed step left empty, so one path serves success
            // and failure.
            sd_bus_error_free(&error);
            sd_bus_message_unref(reply);
            sd_bus_message_unref(call);
        }
        // Reached with or without a connection: the record must be counted down even when the send
        // failed, or brightness() would report the asked level for good. With 40 and then 60
        // queued, the record is 60 with two sends; the first leaves 60 with one, the second erases
        // it.
        const std::scoped_lock lock(mutex);
        const auto it = pending.find(device);
        if (it != pending.end() && --it->second.second == 0) pending.erase(it);
    }
};

SysfsBacklight::SysfsBacklight(std::shared_ptr<ScreenService> screens, fs::path sysfsRoot, std::string busAddress)
    : screens_(std::move(screens)), sysfsRoot_(std::move(sysfsRoot)), link_(std::make_shared<Link>()) {
    link_->busAddress = std::move(busAddress);
}

SysfsBacklight::~SysfsBacklight() = default;

std::optional<std::string> SysfsBacklight::device(std::uint32_t display) {
    const auto screens = screens_->screens();
    const auto it =
        std::find_if(screens.begin(), screens.end(), [&](const ScreenInfo& s) { return s.displayID == display; });
    // An external display stops here, so the fallback below can't hand it the panel's backlight.
    if (it == screens.end() || !isBuiltInConnector(it->name)) return std::nullopt;
    const auto connectors = drmConnectors(sysfsRoot_);
    for (const auto& c : connectors)
        if (c.backlight && connectorKey(c.name) == connectorKey(it->name)) return c.backlight;

    // With the error code, a missing backlight directory gives an empty loop instead of an
    // exception.
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(sysfsRoot_ / "class" / "backlight", ec))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes the choice among devices of the same type
    // repeatable.
    std::sort(names.begin(), names.end());
    for (const char* type : {"raw", "platform", "firmware"})
        for (const auto& name : names)
            if (sysfsLine(sysfsRoot_ / "class" / "backlight" / name / "type") == type) return name;
    return std::nullopt;
}

std::optional<long> SysfsBacklight::readNumber(const std::string& device, const char* file) const {
    std::ifstream in(sysfsRoot_ / "class" / "backlight" / device / file);
    long value = 0;
    // Unreadable, non-numeric and negative contents all count as no value.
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
    auto current = readNumber(*name, "brightness");
    {
        // The file is read before the lock is taken, and a pending level replaces whatever it
        // said, even when it could not be read.
        const std::scoped_lock lock(link_->mutex);
        if (const auto it = link_->pending.find(*name); it != link_->pending.end()) current = it->second.first;
    }
    if (!max || *max <= 0 || !current) return std::nullopt;
    return std::min(1.0, double(*current) / double(*max));
}

bool SysfsBacklight::setBrightness(std::uint32_t display, double level) {
    const auto name = device(display);
    if (!name) return false;
    const auto max = readNumber(*name, "max_brightness");
    if (!max || *max <= 0) return false;
    // NaN and infinities become 0, since clamp would pass NaN on to the rounding. With a maximum
    // of 255, a level of 0.5 gives 127.5, rounded to 128.
    const double clamped = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0;
    const auto value = static_cast<std::uint32_t>(std::lround(clamped * double(*max)));
    {
        // Recorded before the send is queued; otherwise the queue could finish first, find nothing
        // to count down, and leave the record behind.
        const std::scoped_lock lock(link_->mutex);
        auto& [asked, sends] = link_->pending[*name];
        asked = value;
        ++sends;
    }
    // The task holds its own share of the Link and copies of the name and level, so it doesn't
    // depend on this object's members.
    queue_.async([link = link_, device = *name, value] { link->send(device, value); });
    return true;
}

void SysfsBacklight::drain() { queue_.drain(); }

} // namespace orvane::linux_platform
