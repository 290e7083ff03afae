#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Core/App/AppState.hpp"
#include "Core/Feel/RingCuePlayer.hpp"
#include "Platform/FrameClock.hpp"
#include "Platform/KeyboardLayout.hpp"
#include "UI/Onboarding/Model/FrameMotions.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"
#include "UI/Settings/Model/PermissionCards.hpp"

#include <functional>
#include <memory>

class QWidget;

namespace orvane {

// What every page of the welcome flow may reach: the state with its settings write path, the window's detent and
// detent sound, its clock and scheduler, the desktop's Reduce Motion, the window's frame-stepped motions, and
// frame clocks of their own for pages that run a motion driver of their own (a Ring).
struct WelcomePageContext {
    // A frame clock for the window `widget` is in, once it is shown.
    using FrameClockFactory = std::function<std::shared_ptr<FrameClock>(QWidget& widget)>;

    AppState& state;
    KitDetent detent;
    std::shared_ptr<RingCuePlayer> audio;
    std::shared_ptr<Scheduler> scheduler;
    std::function<bool()> reduceMotion;
    FrameMotions& motions;
    FrameClockFactory frameClock;
    // The keyboard the shortcut recorder names keys from; may be null.
    std::shared_ptr<KeyboardLayout> keyboardLayout;
    // The desktop session the program runs in, which decides what a missing permission means.
    PermissionFacts::Session permissionSession = PermissionFacts::Session::x11;

    // The Accessibility permission as it stands on this desktop, in the Permissions pane's words.
    PermissionCard accessibility() const {
        return PermissionCards::accessibility(
            PermissionFacts::current(permissionSession, state.isAccessibilityTrusted().get(), false, nullptr));
    }
    double now() const { return detent.clock ? detent.clock->now() : 0; }
    bool isMotionReduced() const { return reduceMotion && reduceMotion(); }
};

} // namespace orvane
