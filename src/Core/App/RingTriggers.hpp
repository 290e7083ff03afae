#pragma once

#include "Core/Input/RotaryEvent.hpp"
#include "Core/Ring/KeyChord.hpp"
#include "Core/Ring/RingConstruction.hpp"
#include "Core/Ring/RingDeadZone.hpp"
#include "Core/Ring/RingMouseButton.hpp"
#include "Core/Ring/RingOutput.hpp"
#include "Core/Store/OrvaneSettings.hpp"
#include "Core/Store/RingAppearance.hpp"
#include "Core/Store/RingCatalog.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

class SpinInputCoordinator;

// What the application state needs of the live Ring's input adapter, the part that opens a Ring from the global
// triggers and runs it. The application state creates it once, on the first switch-on of the triggers, through
// a factory, and keeps it for the life of the process.
class RingTriggers {
public:
    // What the adapter reads each time it needs it.
    struct Providers {
        // The App Ring choices of the current settings; none switched on once the application state is gone.
        std::function<AppRingSettings()> appRingSettings;
        // The current settings record.
        std::function<OrvaneSettings()> preferences;
        // The Rings offered over the frontmost app (its identifier, when known).
        std::function<RingCatalog::Resolution(const std::optional<std::string>& bundleID)> rings;
    };
    using Factory = std::function<std::unique_ptr<RingTriggers>(SpinInputCoordinator& coordinator, Providers)>;

    virtual ~RingTriggers() = default;

    // Arms and disarms its own key, mouse and hot-key watching.
    virtual void start() = 0;
    virtual void stop() = 0;
    // Every spin event, after the application state has recorded it.
    virtual void receive(const RotaryEvent& event) = 0;
    // The input permissions may have changed.
    virtual void refreshPermission() = 0;
    // Registering the toggle hot key failed.
    virtual bool hotkeyFailed() const = 0;
    // While a window's own Ring takes the user's spins, the live Ring opens for no trigger; an open one is cancelled.
    virtual void setStandingAside(bool aside) = 0;

    // Settings, each taking effect at once. The Ring behaviour setters are called in the order listed, on every
    // settings write.
    virtual void setMouseButton(RingMouseButton button) = 0;
    virtual void setClickMode(bool firesOnClick) = 0;
    virtual void setNumberKeys(bool on) = 0;
    // Re-registers the hot key only when it really changed.
    virtual void setHotkey(const std::optional<KeyChord>& chord) = 0;
    // The overlay's focus and fire sounds.
    virtual void setCueSounds(bool focusSounds, bool fireSounds) = 0;
    // The overlay session's Knob dwell (seconds), then its dead zone.
    virtual void setSessionTiming(double dwellDuration, RingDeadZone deadZone) = 0;
    virtual void setAppearance(const RingAppearance& appearance) = 0;
    // The open and close styles of the overlay's spring model.
    virtual void setConstructionStyles(RingConstruction openStyle, RingConstruction closeStyle) = 0;

    // Told every outcome of a live Ring.
    std::function<void(const RingOutput&)> onOutput;
};

} // namespace orvane
