#pragma once

#include "Core/App/ActionBackEnd.hpp"
#include "Core/App/AppState.hpp"
#include "Core/Knob/System/SystemKnobs.hpp"
#include "Platform/Platform.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"
#include "UI/Settings/Model/AppChooser.hpp"

#include <functional>
#include <memory>

namespace orvane {

// What the lab window's tabs reach: the state with its settings write path and spin telemetry, the platform, the
// program's shared tools and Action back-end (the library tab makes Actions with a session of their own from it),
// the detent its controls play, the timer's chime, and the app chooser of "Add App…" (the desktop's apps when none
// is given).
struct FeelLabContext {
    AppState& state;
    const Platform& platform;
    SystemKnobs& knobs;
    ActionBackEnd& actions;
    KitDetent detent;
    std::function<void()> playChime;
    std::shared_ptr<AppChooser> appChooser;
};

} // namespace orvane
