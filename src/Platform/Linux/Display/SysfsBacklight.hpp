#pragma once

#include "Base/Support/SerialQueue.hpp"
#include "Platform/DisplayBacklight.hpp"
#include "Platform/ScreenService.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace orvane::linux_platform {

// The built-in panel's backlight: read from /sys/class/backlight and set through logind's Session.SetBrightness,
// which lets the user's own session change it without root. The main thread never waits on logind (the brightness
// Knob turns while the Ring holds the keyboard): levels are sent from a queue of their own, and a level asked for
// reads back as asked until logind has taken it. The device is the one the panel's DRM connector links
// to, else the first native ("raw"), then "platform", then "firmware" one.
class SysfsBacklight final : public DisplayBacklight {
public:
    // Talks to logind on the system bus, or on the bus at `busAddress` when one is given.
    SysfsBacklight(std::shared_ptr<ScreenService> screens, std::filesystem::path sysfsRoot = "/sys",
                   std::string busAddress = {});
    ~SysfsBacklight() override;
    SysfsBacklight(const SysfsBacklight&) = delete;
    SysfsBacklight& operator=(const SysfsBacklight&) = delete;

    bool canChangeBrightness(std::uint32_t display) override;
    std::optional<double> brightness(std::uint32_t display) override;
    // False when the display has no backlight of ours; a level logind then refuses is logged.
    bool setBrightness(std::uint32_t display, double level) override;

    // Returns once every level asked for so far has been sent.
    void drain();

    // The backlight device serving a display; nothing for a display that is not built in.
    std::optional<std::string> device(std::uint32_t display);

private:
    struct Link;
    std::optional<long> readNumber(const std::string& device, const char* file) const;

    std::shared_ptr<ScreenService> screens_;
    std::filesystem::path sysfsRoot_;
    std::shared_ptr<Link> link_;
    ThreadSerialQueue queue_{"app.orvane.backlight"};
};

} // namespace orvane::linux_platform
