#pragma once

#include "Core/Feel/HapticDriver.hpp"
#include "Core/Feel/RingCuePlayer.hpp"
#include "Core/Ring/RingSpring.hpp"
#include "UI/Settings/Model/EaseOutMotion.hpp"
#include "UI/Settings/Model/MascotWiggle.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace orvane {

// The welcome page's emblem in motion: a ring of eight control symbols around the mascot. Each click on the mascot
// turns the ring one detent clockwise, with one haptic detent and one detent click, so the user feels a detent
// before the first Ring opens; the symbol under the accent arc at 12 o'clock is lit. The icons stay upright while
// the ring turns. Under Reduce Motion the ring stands still and the lit symbol steps round instead, the mascot does
// not wobble, and the hero fades in without growing. Time is the caller's monotonic seconds.
class WelcomeHeroModel {
public:
    static constexpr std::array<std::string_view, 8> symbols{"speaker.wave.2.fill", "sun.max.fill",
                                                             "circle.lefthalf.filled", "timer", "mic.slash.fill",
                                                             "camera.viewfinder", "moon.fill", "lock.fill"};
    static constexpr double degreesPerDetent = 45;
    static constexpr double appearScale = 0.92;
    static constexpr double reducedAppearSeconds = 0.15;

    // Either service may be absent: the ring still turns, silently.
    WelcomeHeroModel(std::shared_ptr<HapticDriver> haptics, std::shared_ptr<RingCuePlayer> audio);

    // The hero is first on screen.
    void appear(double now, bool reduceMotion);
    // The mascot's click.
    void turn(double now, bool reduceMotion);
    // Steps to `now`; returns whether anything still moves.
    bool advance(double now);

    std::int64_t detent() const { return detent_; }
    bool isLit(int icon) const;
    // The icon ring's turn about the hero's centre, clockwise; each icon turns back by as much about its own.
    double ringDegrees() const { return reduced_ ? 0 : ring_.value; }
    // Where icon `icon` sits before the ring turns: clockwise from 12 o'clock.
    static double iconDegrees(int icon) { return icon * degreesPerDetent; }
    double wobbleDegrees() const { return wobble_; }
    double scale() const;
    double opacity() const;

private:
    std::shared_ptr<HapticDriver> haptics_;
    std::shared_ptr<RingCuePlayer> audio_;
    std::int64_t detent_ = 0;
    bool reduced_ = false;
    bool appeared_ = false;
    double wobble_ = 0;
    double last_ = 0;
    double now_ = 0;
    RingSpring ring_;
    RingSpring appear_;
    EaseOutMotion fade_{reducedAppearSeconds, 0};
    MascotWiggle wiggle_{MascotWiggle::hero};
};

} // namespace orvane
