#pragma once

#include "Core/Knob/Display/ExternalDisplays.hpp"
#include "Core/Knob/Display/ScreenShade.hpp"
#include "Core/Knob/KnobTarget.hpp"
#include "Platform/DisplayBacklight.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

// The "brightness" Knob, −80…100 on the display under the Ring: 0…100 is the hardware level (the built-in
// backlight, else DDC/CI), and below 0 the screen shade darkens further (−80 is opacity 0.8). A display that
// answers neither is dimmed by the shade alone over the whole range.
class DisplayBrightnessTarget final : public KnobTarget {
public:
    enum class Mode { builtIn, ddc, software };
    DisplayBrightnessTarget(std::shared_ptr<ScreenShade> shade, std::shared_ptr<ExternalDisplays> externals,
                            std::shared_ptr<DisplayBacklight> backlight, std::shared_ptr<ScreenService> screens);

    std::string id() const override { return "brightness"; }
    KnobReadback read(Point near) override;
    std::optional<double> write(double value) override;
    // Puts back the hardware level and shade found at the read, whatever value is passed.
    void restore(double value) override;
    std::optional<std::string> detail() const override;

    std::optional<Mode> mode() const { return mode_; }

    // How a display's brightness is controlled, for the tools window.
    static std::string controlStatus(std::uint32_t display, const ExternalDisplays& externals,
                                     DisplayBacklight& backlight);

private:
    std::shared_ptr<ScreenShade> shade_;
    std::shared_ptr<ExternalDisplays> externals_;
    std::shared_ptr<DisplayBacklight> backlight_;
    std::shared_ptr<ScreenService> screens_;

    std::optional<std::uint32_t> display_;
    std::optional<Mode> mode_;
    std::optional<double> hardwareAtRead_;
    double shadeAtRead_ = 0;
    std::optional<double> lastHardwareWritten_;
};

} // namespace orvane
