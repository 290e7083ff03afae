/*
 * Keeps a cached keyboard light level that the main thread reads and changes at once, while the
 * D-Bus calls behind it run on a serial queue. Both sides meet in Link, whose mutex guards the
 * cache, the refresh flag and the count of unsent writes. Queued work holds its own reference to
 * Link.
 */
#include "Platform/Linux/Power/UPowerKeyboardBacklight.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Power/SdBus.hpp"

#include <cerrno>
#include <mutex>

namespace orvane::linux_platform {
namespace {

constexpr const char* kUPower = "org.freedesktop.UPower";
constexpr const char* kPath = "/org/freedesktop/UPower/KbdBacklight";
constexpr const char* kInterface = "org.freedesktop.UPower.KbdBacklight";

} // namespace

// What the queue and the main thread share. The connection is the queue's alone.
struct UPowerKeyboardBacklight::Link {
    explicit Link(std::string address) : bus(std::move(address), "the keyboard light is unknown") {}

    GreetedBus bus; // queue only
    std::mutex mutex;
    std::optional<KeyboardBacklightLevel> known;
    bool refreshing = false;
    // Levels asked for and not yet sent: a read that started before them would show the light as it was.
    int pendingWrites = 0;

    // Queue only.
    sd_bus* connection() { return bus.get(); }

    std::optional<int> callForInteger(const char* method) {
        sd_bus* bus = connection();
        if (!bus) return std::nullopt;
        sd_bus_message* rawReply = nullptr;
        int value = 0;
        // A reply of another type than a 32-bit integer counts as no answer, just like a failed
        // call.
        const bool read = sd_bus_call_method(bus, kUPower, kPath, kInterface, method, nullptr, &rawReply, "") >= 0 &&
                          sd_bus_message_read(rawReply, "i", &value) >= 0;
        sd_bus_message_unref(rawReply);
        return read ? std::optional(value) : std::nullopt;
    }

    void read() {
        const auto maximum = callForInteger("GetMaxBrightness");
        const auto value = maximum ? callForInteger("GetBrightness") : std::nullopt;
        const std::scoped_lock lock(mutex);
        refreshing = false;
        // With a write pending the result is dropped. If 2 is known and setLevel(3) comes during a
        // read, that read may still return 2, but the count is 1 and the cache stays at 3.
        // Otherwise a failed read clears the cache, and setLevel then refuses until a read
        // succeeds.
        if (pendingWrites == 0) known = value ? std::optional(KeyboardBacklightLevel{*value, *maximum}) : std::nullopt;
    }

    void write(int value) {
        sd_bus* bus = connection();
        sd_bus_error error = SD_BUS_ERROR_NULL;
        const int r = bus ? sd_bus_call_method(bus, kUPower, kPath, kInterface, "SetBrightness", &error, nullptr, "i",
                                               value)
                          : -ENOTCONN;
        if (r < 0) logLine("Orvane: the keyboard light refused its level: " + describeBusError(error, r));
        sd_bus_error_free(&error);
        {
            // The count drops before the read below, which would otherwise discard its own result.
            // The lock ends with this block because read() takes the same non-recursive mutex.
            const std::scoped_lock lock(mutex);
            --pendingWrites;
        }
        if (r < 0) read();
    }
};

UPowerKeyboardBacklight::UPowerKeyboardBacklight(std::string busAddress)
    : link_(std::make_shared<Link>(std::move(busAddress))) {
    refresh();
}

UPowerKeyboardBacklight::~UPowerKeyboardBacklight() = default;

void UPowerKeyboardBacklight::refresh() {
    {
        const std::scoped_lock lock(link_->mutex);
        // One queued read serves every request made until it finishes, so frequent level() calls
        // don't pile up on the queue.
        if (link_->refreshing) return;
        link_->refreshing = true;
    }
    queue_.async([link = link_] { link->read(); });
}

std::optional<KeyboardBacklightLevel> UPowerKeyboardBacklight::level() {
    std::optional<KeyboardBacklightLevel> known;
    {
        // Released before refresh(), which locks the same mutex.
        const std::scoped_lock lock(link_->mutex);
        known = link_->known;
    }
    // Another program may have changed the light since.
    refresh();
    return known;
}

bool UPowerKeyboardBacklight::setLevel(int value) {
    {
        const std::scoped_lock lock(link_->mutex);
        // With a maximum of 3, 0 to 3 pass and 4 is refused without a call.
        if (!link_->known || value < 0 || value > link_->known->maximum) return false;
        link_->known->value = value;
        ++link_->pendingWrites;
    }
    queue_.async([link = link_, value] { link->write(value); });
    return true;
}

void UPowerKeyboardBacklight::drain() { queue_.drain(); }

} // namespace orvane::linux_platform
