#pragma once

#include "Core/Knob/Display/ExternalDisplays.hpp"
#include "Core/Knob/Display/RoomDimmer.hpp"
#include "Core/Knob/Display/ScreenShade.hpp"
#include "Core/Knob/WindUpTimer.hpp"
#include "Platform/DisplayBacklight.hpp"
#include "Platform/ScreenService.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The rules of the lab's Tools & Edge Sliders tab: it drives the program's shared room dimmer, wind-up timer,
// screen shade and external displays directly, outside any Ring, and says what each shows. Keeps only the
// timer's minutes of its own. Main thread only.
class ToolsLabModel {
public:
    struct Services {
        std::shared_ptr<RoomDimmer> dimmer;
        std::shared_ptr<WindUpTimer> timer;
        std::shared_ptr<ScreenShade> shade;
        std::shared_ptr<ExternalDisplays> externals;
        std::shared_ptr<ScreenService> screens;
        std::shared_ptr<DisplayBacklight> backlight;
        // Plays the timer's chime once.
        std::function<void()> chime;
    };

    struct DisplayRow {
        std::uint32_t displayID = 0;
        std::string name;
        // How its brightness is controlled.
        std::string control;
        // "shade 35%" while a software shade darkens it.
        std::optional<std::string> shade;
        friend bool operator==(const DisplayRow&, const DisplayRow&) = default;
    };

    // What the Edge Sliders header shows at its trailing end.
    enum class EdgeHeader { grantAccessibility, lastSlide, nothing };

    static constexpr double maxDimmer = 90;
    static constexpr double minMinutes = 1;
    static constexpr double maxMinutes = 90;

    explicit ToolsLabModel(Services services);

    // Room dimmer: the slider's value is rounded to a whole percent.
    void setDimmer(double sliderValue);
    void dimmerOff();
    std::string dimmerText() const;
    bool canTurnDimmerOff() const;

    // Wind-up timer.
    double minutes() const { return minutes_; }
    void setMinutes(double minutes);
    std::string minutesText() const;
    void start();
    void pauseOrResume();
    void cancel();
    void hearChime();
    std::string pauseTitle() const;
    bool canPause() const;
    bool canCancel() const;
    std::string status() const;
    static std::string status(const WindUpTimer::State& state, double remaining);

    // Displays.
    std::vector<DisplayRow> displays() const;
    void lookAgain();
    void clearShade();
    bool canClearShade() const;
    // The shade's own level as a whole percent of its opacity.
    static std::string shadeText(double opacity);

    static EdgeHeader edgeHeader(bool accessibilityTrusted, bool enabled, bool hasSummary);

    const Services& services() const { return services_; }

private:
    Services services_;
    double minutes_ = 25;
};

} // namespace orvane
