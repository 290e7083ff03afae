#pragma once

#include "Base/Math/Point.hpp"
#include "Base/Support/Clock.hpp"
#include "Core/Edge/EdgeHUD.hpp"
#include "Core/Feel/CrownAudioEngine.hpp"
#include "Core/Feel/HapticDriver.hpp"
#include "Core/Input/EdgeSide.hpp"
#include "Core/Knob/KnobTarget.hpp"
#include "Core/Ring/RingKnob.hpp"
#include "Core/Store/EdgeSliderSettings.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// Turns Edge Slider strokes into Knob steps: reads the Knob assigned to the rim once, writes each new whole step
// through its target at once (nothing is committed or rolled back), gives a haptic tick and a click per step and
// keeps the HUD current. Main thread only.
class EdgeSliderController {
public:
    static constexpr const char* cantRead = "Can't read this value";
    static constexpr const char* cantChange = "Couldn't change it";

    struct Services {
        // Shared with the spin coordinator.
        HapticDriver* haptics = nullptr;
        CrownAudioEngine* audio = nullptr;
        // The targets an assignment may turn, found by their Knob identifier ("brightness", "volume", "dimmer",
        // "tabs", "backlight").
        std::vector<std::shared_ptr<KnobTarget>> targets;
        // The pointer in global coordinates; none when the system can't tell.
        std::function<std::optional<Point>()> pointer;
        std::shared_ptr<const Clock> clock;
    };

    EdgeSliderController(Services services, EdgeHUD::Services hud, bool presentsHUD);

    // Written by the application whenever the settings change; the next stroke uses them.
    EdgeSliderSettings settings;

    EdgeHUD& hud() { return hud_; }
    const EdgeHUD& hud() const { return hud_; }
    const EdgeHUDModel& model() const { return hud_.model(); }
    // The Knob of the current or last stroke, with the value read when it began.
    const std::optional<RingKnob>& knob() const { return knob_; }
    double value() const { return value_; }
    bool isSliding() const { return target_ != nullptr; }

    // A stroke began on one rim.
    void begin(EdgeSide side);
    // The finger travelled `steps` whole steps (positive upwards).
    void move(int steps);
    // The finger lifted: the HUD hides shortly unless another stroke begins.
    void end();
    // Writes the HUD's value text, bar and note from the Knob and the value.
    void render();
    // Drops the stroke and takes the HUD away at once.
    void stop();

    // How far one recognizer step moves the Knob: one count for counted Knobs, 5 for absolute ones.
    static double stepSize(const RingKnob& knob);
    // The value `steps` steps from `value`: the first step from a value off the grid lands on the grid in the
    // direction of travel, and the result stays in the Knob's range.
    static double stepped(const RingKnob& knob, double value, int steps);

    static constexpr double hideDelay = 0.5;

private:
    Services services_;
    EdgeHUD hud_;
    std::map<std::string, std::shared_ptr<KnobTarget>> targets_;
    std::shared_ptr<KnobTarget> target_;
    std::optional<RingKnob> knob_;
    double value_ = 0;
};

} // namespace orvane
