#include "Platform/Linux/Power/UPowerKeyboardBacklight.hpp"

namespace orvane::linux_platform {
namespace {

constexpr const char* kUPower = "org.freedesktop.UPower";
constexpr const char* kPath = "/org/freedesktop/UPower/KbdBacklight";
constexpr const char* kInterface = "org.freedesktop.UPower.KbdBacklight";

} // namespace

UPowerKeyboardBacklight::UPowerKeyboardBacklight(std::string busAddress) : busAddress_(std::move(busAddress)) {}

sd_bus* UPowerKeyboardBacklight::bus() {
    if (bus_ && sd_bus_is_open(bus_.get()) <= 0) bus_.reset();
    // A computer without the service or the light simply has none: nothing is logged.
    std::string ignored;
    if (!bus_) bus_ = openBus(true, busAddress_, ignored);
    return bus_.get();
}

std::optional<int> UPowerKeyboardBacklight::callForInteger(const char* method) {
    sd_bus* connection = bus();
    if (!connection) return std::nullopt;
    sd_bus_message* rawReply = nullptr;
    int value = 0;
    const bool read = sd_bus_call_method(connection, kUPower, kPath, kInterface, method, nullptr, &rawReply, "") >= 0 &&
                      sd_bus_message_read(rawReply, "i", &value) >= 0;
    sd_bus_message_unref(rawReply);
    return read ? std::optional(value) : std::nullopt;
}

std::optional<KeyboardBacklightLevel> UPowerKeyboardBacklight::level() {
    const auto maximum = callForInteger("GetMaxBrightness");
    const auto value = maximum ? callForInteger("GetBrightness") : std::nullopt;
    if (!value) return std::nullopt;
    return KeyboardBacklightLevel{*value, *maximum};
}

bool UPowerKeyboardBacklight::setLevel(int value) {
    sd_bus* connection = bus();
    return connection &&
           sd_bus_call_method(connection, kUPower, kPath, kInterface, "SetBrightness", nullptr, nullptr, "i", value) >= 0;
}

} // namespace orvane::linux_platform
