#pragma once

#include "Base/Support/SerialQueue.hpp"
#include "Core/Audio/AppAudio.hpp"
#include "Core/Audio/SystemAudio.hpp"
#include "Core/Knob/Display/ExternalDisplays.hpp"
#include "Core/Knob/Display/RoomDimmer.hpp"
#include "Core/Knob/Display/ScreenShade.hpp"
#include "Core/Knob/KeepAwake.hpp"
#include "Core/Knob/KnobController.hpp"
#include "Core/Knob/WindUpTimer.hpp"
#include "Core/Media/MediaController.hpp"
#include "Core/Store/OrvaneSettings.hpp"
#include "Platform/Platform.hpp"

#include <functional>
#include <memory>

namespace orvane {

// The built-in Knobs of the program: the objects they share (screen shade, external displays, room dimmer,
// wind-up timer, keep-awake, media controller, per-app volume, key poster), made once from the platform, and the
// Knob controllers made from them. Every controller acts on the same shared objects, so the live Ring's and a
// scene's turn the same system values. Main thread only.
class SystemKnobs {
public:
    struct Options {
        // The current settings.
        std::function<OrvaneSettings()> preferences;
        // Shows a short notice to the user.
        std::function<void(const std::string&)> notice;
        // Plays the timer's chime.
        std::function<void()> chime;
        // Sounds the alert.
        std::function<void()> beep;
        // The modifier keys held now (event_flags bits).
        std::function<std::uint64_t()> modifiers;
        // The queue for DDC/CI transfers; a queue of its own when none is given.
        std::shared_ptr<SerialQueue> ddcQueue;
        // False keeps dimmer levels without showing panels (headless runs).
        bool presentsPanels = true;
    };

    SystemKnobs(const Platform& platform, Options options);
    ~SystemKnobs();
    SystemKnobs(const SystemKnobs&) = delete;
    SystemKnobs& operator=(const SystemKnobs&) = delete;

    // New targets of the fourteen built-in Knobs, in the order the controller looks them up, over the shared
    // objects.
    std::vector<std::shared_ptr<KnobTarget>> targets() const;
    // The targets an Edge Slider stroke may turn: `targets()` and the tab flip, which posts the catalog's tab chords
    // through the shared key poster (the Ring's controller makes its keystroke targets per read instead).
    std::vector<std::shared_ptr<KnobTarget>> edgeTargets() const;
    // A new controller over `targets()`, with keystroke Knobs and per-app volume on demand.
    std::unique_ptr<KnobController> controller() const;

    const std::shared_ptr<ScreenShade>& shade() const { return shade_; }
    const std::shared_ptr<ExternalDisplays>& externalDisplays() const { return externals_; }
    const std::shared_ptr<RoomDimmer>& dimmer() const { return dimmer_; }
    const std::shared_ptr<WindUpTimer>& timer() const { return timer_; }
    const std::shared_ptr<KeepAwake>& keepAwake() const { return keepAwake_; }
    const std::shared_ptr<MediaController>& media() const { return media_; }
    const std::shared_ptr<AppAudio>& appAudio() const { return appAudio_; }
    const std::shared_ptr<SystemAudio>& systemAudio() const { return systemAudio_; }
    const std::shared_ptr<KeyPosting>& keys() const { return keys_; }

    // The per-app volume's questions, answered by the workspace.
    static RunningAppQueries runningApps(std::shared_ptr<Workspace> workspace);

private:
    Platform platform_;
    Options options_;
    std::shared_ptr<ScreenShade> shade_;
    std::shared_ptr<ExternalDisplays> externals_;
    std::shared_ptr<RoomDimmer> dimmer_;
    std::shared_ptr<WindUpTimer> timer_;
    std::shared_ptr<KeepAwake> keepAwake_;
    std::shared_ptr<MediaController> media_;
    std::shared_ptr<SystemAudio> systemAudio_;
    std::shared_ptr<AppAudio> appAudio_;
    std::shared_ptr<KeyPosting> keys_;
};

} // namespace orvane
