/*
 * Runs a timed practice game on a Ring of its own. Spins pass through spin() into the
 * presentation, whose dispatcher hands each output to output(); there the game scores it and a
 * delayed reopen is scheduled. Three tasks carry the time: the run's time-out, the clock's redraw
 * and that reopen. The page has to call appeared() before outputs are scored, since that installs
 * the handler, and disappeared() takes it out again. What is shown is read back through the
 * getters whenever onChange fires.
 */
#include "UI/Onboarding/Game/SpinAndFlickController.hpp"

#include <cmath>
#include <cstdio>

namespace orvane {

SpinAndFlickController::SpinAndFlickController(Options options)
    : options_(std::move(options)),
      presentation_(makePresentation(true)),
      palette_(options_.palette),
      calm_(options_.calm) {}

// The handler goes before the cancel, so closing the Ring cannot call back into a controller being
// destroyed.
SpinAndFlickController::~SpinAndFlickController() {
    presentation_->dispatcher().setOnDispatch(nullptr);
    cancelRing();
}

std::unique_ptr<RingPresentation> SpinAndFlickController::makePresentation(bool sound) const {
    // No Knob controller and no Action back-end: the Ring's outputs only reach its preview dispatcher.
    auto presentation = std::make_unique<RingPresentation>(
        RingPresentation::Collaborators{options_.haptics, sound ? options_.audio : nullptr, nullptr, nullptr},
        options_.scheduler, options_.clock);
    const RingAppearance look = stageAppearance();
    presentation->motion().fluid().openStyle = look.openStyle;
    presentation->motion().fluid().closeStyle = look.closeStyle;
    return presentation;
}

RingAppearance SpinAndFlickController::stageAppearance() const {
    RingAppearance look;
    look.palette = palette_;
    return look;
}

// A held run still counts as running, because remaining() is then measured at pausedAt_ and stands
// still.
bool SpinAndFlickController::running() const {
    return game_.startedAt() && !game_.isWon() && remaining() > 0;
}

void SpinAndFlickController::appeared() {
    shown_ = true;
    hookUp();
    // hookUp() opens a Ring only during a run, so outside one it is opened here.
    if (!presentation_->isVisible().get()) reopen();
    changed();
}

void SpinAndFlickController::disappeared() {
    shown_ = false;
    // The handler goes first: the output of closing the Ring must not start a reopen for a page that is gone.
    presentation_->dispatcher().setOnDispatch(nullptr);
    cancelRing();
    stopTimers();
    pausedAt_.reset();
    game_ = SpinAndFlickGame();
    lastHit_ = false;
    changed();
}

// Only the first call of a hold counts: a later one would move pausedAt_ and take away time the
// run still had.
void SpinAndFlickController::paused() {
    if (pausedAt_ || !running()) return;
    pausedAt_ = options_.clock->now();
    stopTimers();
    changed();
}

void SpinAndFlickController::resumed() {
    if (!shown_) return appeared();
    if (!pausedAt_) return;
    // The run shifts by the time spent away. Started at 0, held at 20 and resumed at 50, it moves
    // by 30 and a 45 second run still has 25 left. This comes before pausedAt_ is cleared and the
    // timers are armed, as both the shift and remaining() depend on it.
    game_.postpone(options_.clock->now() - *pausedAt_);
    pausedAt_.reset();
    // What a reopen still pending would have done.
    lastHit_ = false;
    if (!presentation_->isVisible().get()) reopen();
    armTimers();
    changed();
}

// Used for a first run and a repeat alike. A reopen left from the last run is cancelled and a hold
// forgotten before the game starts, and the timers come after it because the time-out's delay is
// remaining().
void SpinAndFlickController::start() {
    reopenTask_.cancel();
    pausedAt_.reset();
    game_.start(options_.clock->now());
    lastHit_ = false;
    reopen();
    armTimers();
    changed();
}

void SpinAndFlickController::armTimers() {
    timeoutTask_ = options_.scheduler->after(remaining(), [this] { timeUp(); });
    clockTask_ = options_.scheduler->every(clockInterval, [this] { changed(); });
}

void SpinAndFlickController::spin(const RotaryEvent& event, bool triggerHeld) {
    // Like the stage, the spins reach the Ring only during a run.
    if (!running()) return;
    if (const auto* updated = event.as<RotaryEvent::Updated>()) {
        presentation_->receiveUpdate(updated->source, updated->step, updated->activeCenter, updated->fingerPoint);
    } else if (const auto* ended = event.as<RotaryEvent::SessionEnded>()) {
        // Let go of the trigger, the focused slice fires as on the live Ring.
        presentation_->endInputSession(ended->source, ended->cancelled, triggerHeld);
    }
}

void SpinAndFlickController::done() {
    if (options_.onDone) options_.onDone();
}

// The sound player is handed over when a presentation is made, so switching it takes a new
// presentation. An unchanged value returns early and leaves the open Ring alone.
void SpinAndFlickController::setSoundOn(bool on) {
    if (on == soundOn_) return;
    soundOn_ = on;
    rebuild(on);
    changed();
}

void SpinAndFlickController::setCalm(bool on) {
    if (on == calm_) return;
    calm_ = on;
    presentation_->motion().setReduceMotion(on);
    changed();
}

// The detent fires even when the same palette is chosen again. The stage gets the new colours by
// reading stageAppearance() after changed().
void SpinAndFlickController::choosePalette(RingPalette palette) {
    palette_ = palette;
    if (options_.haptics) options_.haptics->fireDetent(1, options_.clock->now());
    changed();
}

void SpinAndFlickController::hookUp() {
    presentation_->setFiresOnClick(true);
    presentation_->motion().setReduceMotion(calm_);
    // Cancelled before the handler is installed below, so this closing is not scored as an output.
    cancelRing();
    presentation_->dispatcher().setOnDispatch([this](const RingOutput& output) { this->output(output); });
    if (running()) reopen();
}

void SpinAndFlickController::reopen() {
    presentation_->begin({Ring::practice()}, {0, 0});
    presentation_->motion().setReduceMotion(calm_);
}

void SpinAndFlickController::rebuild(bool sound) {
    cancelRing();
    // The old presentation lives until the end of this method, so the callback can take down
    // whatever still draws it while presentation() already returns the new one.
    std::unique_ptr<RingPresentation> old = std::exchange(presentation_, makePresentation(sound));
    old->dispatcher().setOnDispatch(nullptr);
    if (onPresentationReplaced) onPresentationReplaced();
    hookUp();
}

void SpinAndFlickController::output(const RingOutput& output) {
    if (game_.record(output, options_.clock->now())) {
        lastHit_ = true;
        if (game_.isWon()) {
            // A won run stops its clock at once; its time-out has nothing left to end.
            clockTask_.cancel();
            timeoutTask_.cancel();
            if (options_.haptics) options_.haptics->fireModeSwitchBump();
            if (options_.onComplete) options_.onComplete();
        }
    } else {
        lastHit_ = false;
    }
    // Scheduled after every output, hit or miss. The run is checked when the delay ends: after the
    // winning output running() is false, so this only takes the check mark away.
    reopenTask_ = options_.scheduler->after(reopenDelay, [this] {
        lastHit_ = false;
        if (!presentation_->isVisible().get() && running()) reopen();
        changed();
    });
    changed();
}

void SpinAndFlickController::timeUp() {
    // A reopen still pending would otherwise outlive the run.
    reopenTask_.cancel();
    clockTask_.cancel();
    if (!game_.isWon()) cancelRing();
    changed();
}

void SpinAndFlickController::cancelRing() {
    // The session's current generation goes along, so the cancel is meant for the Ring open now.
    presentation_->send(RingSession::Event::cancel(), presentation_->session().generation());
}

void SpinAndFlickController::stopTimers() {
    reopenTask_.cancel();
    timeoutTask_.cancel();
    clockTask_.cancel();
}

void SpinAndFlickController::changed() {
    if (onChange) onChange();
}

std::string SpinAndFlickController::clockText() const {
    char text[16];
    // With 0.2 seconds left this reads "0:01", and "0:00" only once nothing is left. The fixed
    // minute digit suits runs shorter than a minute.
    std::snprintf(text, sizeof text, "0:%02d", static_cast<int>(std::ceil(remaining())));
    return text;
}

// A run won with 8 seconds left is not urgent, nor is one with exactly 10 to go.
bool SpinAndFlickController::clockIsUrgent() const { return running() && remaining() < urgentSeconds; }

std::string SpinAndFlickController::clockAccessibilityLabel() const {
    return std::to_string(static_cast<int>(std::floor(remaining()))) + " seconds left, " +
           std::to_string(game_.completed()) + " of " + std::to_string(game_.goals().size()) + " done";
}

std::string SpinAndFlickController::goalText() const {
    const SpinAndFlickGame::Goal* goal = game_.current();
    return goal ? goal->instruction() : "All three complete!";
}

// A started run that is not won gets the time's-up line even while it is still on, so this is for
// reading once running() is false. A 45 second run won with 12.4 left took 32.6 and reads "33s".
std::string SpinAndFlickController::resultLine() const {
    if (!game_.startedAt()) return {};
    if (game_.isWon()) {
        return "All three in " + std::to_string(std::lround(SpinAndFlickGame::duration - remaining())) + "s";
    }
    return "Time's up · " + std::to_string(game_.completed()) + " of " + std::to_string(game_.goals().size());
}

} // namespace orvane
