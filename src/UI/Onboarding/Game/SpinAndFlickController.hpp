#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Core/Feel/HapticDriver.hpp"
#include "Core/Feel/RingCuePlayer.hpp"
#include "Core/Input/RotaryEvent.hpp"
#include "Core/Onboarding/SpinAndFlickGame.hpp"
#include "Core/Ring/RingPalette.hpp"
#include "Core/Store/RingAppearance.hpp"
#include "UI/Ring/RingPresentation.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

// The Spin & Flick page without its drawing: owns the practice Ring's presentation (outputs reach only its preview
// dispatcher, so nothing on the computer changes), scores each output in the game, reopens the Ring a moment after
// each one while a run is on, ends the run when its time is up, and says what the clock, the goal line and the card
// show. Time comes from the injected clock and every delay from the injected scheduler. Main thread only.
class SpinAndFlickController {
public:
    // After any output, the check mark goes and a closed Ring opens again this much later.
    static constexpr double reopenDelay = 0.65;
    // The clock is redrawn this often while a run is on, and never otherwise.
    static constexpr double clockInterval = 0.25;
    // Below this many seconds left, a running clock turns to the accent colour.
    static constexpr double urgentSeconds = 10;

    struct Options {
        std::shared_ptr<Scheduler> scheduler;
        std::shared_ptr<const Clock> clock;
        // The live Ring's haptic driver and sound engine: the practice Ring feels like the real one.
        std::shared_ptr<HapticDriver> haptics;
        std::shared_ptr<RingCuePlayer> audio;
        // The palette of the user's Ring appearance; the page's choice is never written back.
        RingPalette palette = RingPalette::ice;
        // The desktop's Reduce Motion when the page is made: the Calm motion switch starts there.
        bool calm = false;
        // A run was won.
        std::function<void()> onComplete;
        // Continue: the flow moves on.
        std::function<void()> onDone;
    };

    explicit SpinAndFlickController(Options options);
    ~SpinAndFlickController();
    SpinAndFlickController(const SpinAndFlickController&) = delete;
    SpinAndFlickController& operator=(const SpinAndFlickController&) = delete;

    // The page is on screen: the practice Ring opens (deaf under the start card until a run starts).
    void appeared();
    // The page left the screen: the Ring closes, the run stops and nothing stays pending; the next appearance
    // starts afresh with a new game, the start card and a new presentation.
    void disappeared();
    // The window went out of sight (minimized) with the page in it: a run holds still where it is, its clock, its
    // time-out and a pending reopen all stopped, the Ring left as it was.
    void paused();
    // Back in sight: a held run goes on with the time it had left.
    void resumed();
    // Start Game and Play Again.
    void start();
    // A spin of the user's trigger (the trigger key with the wheel, a touchpad spin), lent to the page while it has
    // the user's attention: during a run it turns and fires the stage's Ring as it would the live one.
    void spin(const RotaryEvent& event, bool triggerHeld);
    // Continue.
    void done();
    void setSoundOn(bool on);
    void setCalm(bool on);
    void choosePalette(RingPalette palette);

    RingPresentation& presentation() { return *presentation_; }
    const SpinAndFlickGame& game() const { return game_; }
    // A run has started, is not won and has time left.
    bool running() const;
    // Seconds left; a held run keeps what it had when it was held.
    double remaining() const { return game_.remaining(pausedAt_.value_or(options_.clock->now())); }
    // A goal was just met: the green check mark shows.
    bool showsHit() const { return lastHit_; }
    bool soundOn() const { return soundOn_; }
    bool calm() const { return calm_; }
    RingPalette palette() const { return palette_; }
    // The stage's look: the default appearance in the chosen palette.
    RingAppearance stageAppearance() const;

    // The clock: "0:45" … "0:00", whole seconds rounded up.
    std::string clockText() const;
    // The last ten seconds of a running clock are drawn in the accent colour.
    bool clockIsUrgent() const;
    std::string clockAccessibilityLabel() const;
    // The current goal's instruction, or the line of a won run.
    std::string goalText() const;
    // What the card says after a run; empty before the first.
    std::string resultLine() const;
    // How dark the stage is under the card: lighter before the first run than after one.
    double overlayDim() const { return game_.startedAt() ? 0.34 : 0.18; }

    // Something shown changed: redraw.
    std::function<void()> onChange;
    // The presentation was replaced (Sound switched): show the new one before the old one goes.
    std::function<void()> onPresentationReplaced;

private:
    std::unique_ptr<RingPresentation> makePresentation(bool sound) const;
    void hookUp();
    void reopen();
    void rebuild(bool sound);
    void output(const RingOutput& output);
    // The time-out at the end of the run's time and the clock's ticks.
    void armTimers();
    void timeUp();
    void cancelRing();
    void stopTimers();
    void changed();

    Options options_;
    std::unique_ptr<RingPresentation> presentation_;
    SpinAndFlickGame game_;
    RingPalette palette_;
    bool soundOn_ = true;
    bool calm_;
    bool lastHit_ = false;
    bool shown_ = false;
    // When the run was held, while it is.
    std::optional<double> pausedAt_;
    ScopedTask reopenTask_;
    ScopedTask timeoutTask_;
    ScopedTask clockTask_;
};

} // namespace orvane
