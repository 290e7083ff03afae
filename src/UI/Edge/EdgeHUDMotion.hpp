#pragma once

#include "Core/Edge/EdgeHUDAnimation.hpp"
#include "Core/Ring/RingSpring.hpp"
#include "UI/Ring/RollingDigits.hpp"

#include <optional>
#include <string>

namespace orvane {

// The HUD capsule's moving quantities, stepped by the frame clock: how far it is presented (0…1, its scale and
// opacity), its end-stop offset and its bar's fill. Each moves to a new target the way it is told: at once, along a
// spring, or along an ease-out. The value's digits roll as it changes, as the Ring's hub rolls its own.
class EdgeHUDMotion {
public:
    // How the bar's fill follows a new value.
    static EdgeHUDAnimation progressAnimation(bool reduceMotion);

    void setPresented(double target, const EdgeHUDAnimation& animation) { presented_.moveTo(target, animation); }
    void setNudge(double target, const EdgeHUDAnimation& animation) { nudge_.moveTo(target, animation); }
    void setProgress(double target, const EdgeHUDAnimation& animation) { progress_.moveTo(target, animation); }
    // The value's text shown now, none while the capsule shows no value; with Reduce Motion its digits cross-fade.
    void setValue(const std::optional<std::string>& text, bool reduceMotion) {
        value_.setCalm(reduceMotion);
        value_.show(text);
    }

    void step(double dt);
    bool isResting() const;

    double presented() const { return presented_.value(); }
    double nudgeY() const { return nudge_.value(); }
    double progress() const { return progress_.value(); }
    std::optional<RollingDigits::Roll> valueRoll() const { return value_.roll(); }

private:
    class Channel {
    public:
        explicit Channel(double value) : spring_(1, 1, value) {}
        void moveTo(double target, const EdgeHUDAnimation& animation);
        void step(double dt);
        bool isResting() const;
        double value() const { return spring_.value; }

    private:
        RingSpring spring_;
        EdgeHUDAnimation::Kind kind_ = EdgeHUDAnimation::Kind::none;
        double from_ = 0;
        double elapsed_ = 0;
        double duration_ = 0;
    };

    Channel presented_{1};
    Channel nudge_{0};
    Channel progress_{0};
    RollingDigits value_;
};

} // namespace orvane
