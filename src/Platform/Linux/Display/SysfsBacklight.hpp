#pragma once

#include "Platform/DisplayBacklight.hpp"
#include "Platform/ScreenService.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct sd_bus;

namespace orvane::linux_platform {

// The built-in panel's backlight: read from /sys/class/backlight and set through logind's Session.SetBrightness,
// which lets the user's own session change it without root. The device is the one the panel's DRM connector links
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
    bool setBrightness(std::uint32_t display, double level) override;

    // The backlight device serving a display; nothing for a display that is not built in.
    std::optional<std::string> device(std::uint32_t display);

private:
    std::optional<long> readNumber(const std::string& device, const char* file) const;
    sd_bus* bus();

    std::shared_ptr<ScreenService> screens_;
    std::filesystem::path sysfsRoot_;
    std::string busAddress_;
    sd_bus* bus_ = nullptr;
};

} // namespace orvane::linux_platform
