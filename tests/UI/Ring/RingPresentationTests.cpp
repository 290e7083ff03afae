#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Core/Knob/KnobController.hpp"
#include "Platform/Sim/SimHaptics.hpp"
#include "UI/Ring/RingPresentation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace orvane {
namespace {

using State = RingSession::State;
using Event = RingSession::Event;
using Log = std::vector<std::string>;

std::string number(double v) {
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// A Knob back-end that writes into the shared log and can be told to refuse.
class RecordingTarget final : public KnobTarget {
public:
    RecordingTarget(std::string id, double value, Log& log, bool pressable = false)
        : id_(std::move(id)), value_(value), log_(log), pressable_(pressable) {}
    std::string id() const override { return id_; }
    KnobReadback read(Point) override { return KnobReadback::value(value_); }
    std::optional<double> write(double value) override {
        log_.push_back("write " + id_ + " " + number(value));
        if (refuseWrites) return std::nullopt;
        value_ = value;
        return value;
    }
    void restore(double value) override {
        log_.push_back("restore " + id_ + " " + number(value));
        value_ = value;
    }
    bool commit(double value) override {
        log_.push_back("commit " + id_ + " " + number(value));
        return !refuseCommit;
    }
    bool hasPress() const override { return pressable_; }
    void press() override { log_.push_back("press " + id_); }

    bool refuseWrites = false;
    bool refuseCommit = false;

private:
    std::string id_;
    double value_;
    Log& log_;
    bool pressable_;
};

class RecordingActions final : public ActionPerforming {
public:
    explicit RecordingActions(Log& log) : log_(log) {}
    Ring live(const Ring& ring) override {
        log_.push_back("live " + ring.name());
        return ring;
    }
    ActionOutcome perform(const RingAction& action) override {
        const auto* system = std::get_if<RingAction::System>(&action.value());
        log_.push_back("perform " + (system ? system->id : std::string("?")));
        return failNext ? ActionOutcome::failed("Nope") : ActionOutcome::done();
    }
    void endSession() override { log_.push_back("endSession"); }
    bool failNext = false;

private:
    Log& log_;
};

class RecordingCues final : public RingCuePlayer {
public:
    void playTick(double speed, double) override { sounds.push_back("tick " + number(speed)); }
    void play(RingSoundCue cue, double) override {
        static const std::map<RingSoundCue, std::string> names{
            {RingSoundCue::focus, "focus"}, {RingSoundCue::open, "open"}, {RingSoundCue::fire, "fire"}};
        sounds.push_back(names.at(cue));
    }
    void warmUp() override { ++warmUps; }
    std::vector<std::string> sounds;
    int warmUps = 0;
};

// A point `radius` out from the anchor toward slot `slot`, y up.
Point toward(int slot, double radius = 100) {
    const double angle = slot * std::numbers::pi / 4;
    return {std::sin(angle) * radius, std::cos(angle) * radius};
}

class RingPresentationTest : public ::testing::Test {
protected:
    RingPresentationTest() {
        volume = std::make_shared<RecordingTarget>("volume", 40, log, true);
        dimmer = std::make_shared<RecordingTarget>("dimmer", 30, log);
        brightness = std::make_shared<RecordingTarget>("brightness", 70, log);
        timer = std::make_shared<RecordingTarget>("timer", 25, log);
        haptics = std::make_shared<HapticDriver>(taps);
        RingPresentation::Collaborators feel{haptics, cues,
                                             std::make_shared<KnobController>(
                                                 std::vector<std::shared_ptr<KnobTarget>>{volume, dimmer, brightness, timer},
                                                 nullptr),
                                             actions};
        model = std::make_unique<RingPresentation>(feel, scheduler, clock);
        model->onBeforeAction = [this] { log.push_back("before"); };
        model->onFinish = [this] { ++finished; };
    }

    void send(const Event& event) {
        clock->advance(0.05); // keeps the haptic rate limit out of the way
        model->send(event, model->session().generation());
    }
    // Detent haptics (level change at medium strength), end stops (generic) and fire taps (alignment).
    std::vector<HapticPattern> patterns() const {
        std::vector<HapticPattern> out;
        for (const auto& tap : taps->taps()) out.push_back(tap.pattern);
        return out;
    }
    const State& shown() const { return model->displayState().get(); }
    std::vector<RingOutput> outputs() const { return model->dispatcher().outputs(); }

    Log log;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(*clock);
    std::shared_ptr<sim::SimHaptics> taps = std::make_shared<sim::SimHaptics>(clock);
    std::shared_ptr<HapticDriver> haptics;
    std::shared_ptr<RecordingCues> cues = std::make_shared<RecordingCues>();
    std::shared_ptr<RecordingActions> actions = std::make_shared<RecordingActions>(log);
    std::shared_ptr<RecordingTarget> volume, dimmer, brightness, timer;
    std::unique_ptr<RingPresentation> model;
    int finished = 0;
};

TEST_F(RingPresentationTest, BeginWithoutRingsOpensTheEverydayRing) {
    model->begin({}, {500, 400});
    EXPECT_EQ(model->ring().get().name(), "Everyday");
    EXPECT_TRUE(model->isVisible().get());
    EXPECT_EQ(model->pointerPosition().get(), (Point{500, 400}));
    EXPECT_EQ(model->nextRingName(), std::nullopt);
    EXPECT_TRUE(shown().is<State::Selecting>());
    // Live values are read when the Ring opens: the volume Knob shows the target's value.
    EXPECT_EQ(model->ring().get().slots()[0].kind.asKnob()->value(), 40);
    EXPECT_EQ(log.front(), "live Everyday");
}

TEST_F(RingPresentationTest, AnActionRunsAfterTheRollbackAndTheHandOver) {
    model->begin({}, {});
    send(Event::move(toward(0)));
    send(Event::wheel(2)); // turn the volume, then move on without releasing
    ASSERT_TRUE(shown().is<State::Adjusting>());
    send(Event::escape());
    send(Event::move(toward(4)));
    log.clear();
    cues->sounds.clear();
    taps->clear();
    send(Event::release());
    EXPECT_EQ(log, (Log{"before", "perform micMute"}));
    EXPECT_TRUE(model->closingWithFire().get());
    EXPECT_FALSE(model->isVisible().get());
    EXPECT_EQ(cues->sounds, (std::vector<std::string>{"fire"}));
    EXPECT_EQ(patterns(), (std::vector<HapticPattern>{HapticPattern::alignment}));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(model->motion().fluid().closeAt().has_value(), true); // a fired close holds before shrinking
}

TEST_F(RingPresentationTest, APreviewedKnobIsRolledBackBeforeAnActionRuns) {
    model->begin({}, {});
    send(Event::move(toward(0)));
    send(Event::wheel(1));
    log.clear();
    send(Event::number(5)); // a number key fires while a turn is live only outside adjusting: nothing here
    EXPECT_TRUE(log.empty());
    send(Event::escape());
    EXPECT_EQ(log, (Log{"restore volume 40"}));
}

TEST_F(RingPresentationTest, ANumberKeyFiresItsSlotAndTheClosingRingShowsIt) {
    model->begin({}, {});
    send(Event::number(5));
    EXPECT_EQ(log.back(), "perform micMute");
    const auto* selecting = shown().as<State::Selecting>();
    ASSERT_NE(selecting, nullptr);
    EXPECT_EQ(selecting->selection.focused, 4);
    EXPECT_TRUE(model->closingWithFire().get());
}

TEST_F(RingPresentationTest, AFailedActionClosesLikeACancel) {
    actions->failNext = true;
    model->begin({}, {});
    send(Event::move(toward(4)));
    cues->sounds.clear();
    taps->clear();
    send(Event::release());
    EXPECT_EQ(log.back(), "perform micMute");
    EXPECT_FALSE(model->closingWithFire().get());
    EXPECT_TRUE(cues->sounds.empty());
    EXPECT_TRUE(patterns().empty());
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(model->motion().fluid().closeAt().has_value());
}

TEST_F(RingPresentationTest, ATurnWritesPreviewsAndCommitsOnRelease) {
    model->begin({}, {});
    send(Event::move(toward(2))); // dimmer
    ASSERT_TRUE(shown().is<State::KnobPreview>());
    log.clear();
    send(Event::wheel(1));
    EXPECT_TRUE(model->isTurning().get());
    send(Event::release());
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front().rfind("write dimmer", 0), 0u) << log.front();
    EXPECT_EQ(log.back().rfind("commit dimmer", 0), 0u) << log.back();
    EXPECT_TRUE(model->closingWithFire().get());
    EXPECT_TRUE(model->isTurning().get()); // the closing Ring keeps showing the turn
    EXPECT_EQ(finished, 1);
}

TEST_F(RingPresentationTest, ARefusedPreviewWhileTurningCancelsAndRollsBack) {
    dimmer->refuseWrites = true;
    model->begin({}, {});
    send(Event::move(toward(2)));
    cues->sounds.clear();
    send(Event::wheel(1));
    EXPECT_FALSE(model->isVisible().get());
    ASSERT_FALSE(outputs().empty());
    EXPECT_TRUE(outputs().back().as<RingOutput::Cancelled>());
    EXPECT_FALSE(model->closingWithFire().get());
    EXPECT_TRUE(cues->sounds.empty());
    EXPECT_EQ(finished, 1);
}

TEST_F(RingPresentationTest, APressCallsTheTargetOnlyAfterACommit) {
    for (bool refuse : {false, true}) {
        log.clear();
        volume->refuseCommit = refuse;
        model->begin({}, {});
        send(Event::move(toward(0)));
        send(Event::press());
        const bool pressed = std::find(log.begin(), log.end(), "press volume") != log.end();
        EXPECT_EQ(pressed, !refuse);
        EXPECT_EQ(model->closingWithFire().get(), !refuse);
    }
}

TEST_F(RingPresentationTest, TheEndStopReplacesTheDetentAtARangeBound) {
    model->begin({}, {});
    send(Event::move(toward(2))); // dimmer at 30 of 0…90
    send(Event::wheel(-1));
    for (int i = 0; i < 40; ++i) send(Event::wheel(-1)); // down to 0
    clock->advance(1); // past the end stops of the way down
    taps->clear();
    cues->sounds.clear();
    const double tiltBefore = model->motion().fluid().hubTilt().velocity;
    send(Event::wheel(-1));
    EXPECT_EQ(patterns(), (std::vector<HapticPattern>{HapticPattern::generic}));
    EXPECT_TRUE(cues->sounds.empty());
    EXPECT_LT(model->motion().fluid().hubTilt().velocity, tiltBefore - 100);
    taps->clear();
    send(Event::wheel(2)); // away from the bound: a detent and a tick
    EXPECT_EQ(patterns(), (std::vector<HapticPattern>{HapticPattern::levelChange}));
    EXPECT_EQ(cues->sounds, (std::vector<std::string>{"tick 0.35"}));
}

TEST_F(RingPresentationTest, TheCentreKnobAtItsTopGivesTheEndStop) {
    (void)volume->write(100);
    model->begin({}, {});
    taps->clear();
    send(Event::wheel(1));
    EXPECT_EQ(patterns(), (std::vector<HapticPattern>{HapticPattern::generic}));
}

TEST_F(RingPresentationTest, FocusAndFanFeel) {
    model->begin({Ring::practice()}, {});
    cues->sounds.clear();
    send(Event::move(toward(4)));
    EXPECT_EQ(cues->sounds, (std::vector<std::string>{"focus"}));
    EXPECT_EQ(patterns(), (std::vector<HapticPattern>{HapticPattern::levelChange}));
    // Resting on the capture group opens its fan through the fan timer: the open cue, no haptic.
    send(Event::move(toward(5, 120)));
    taps->clear();
    cues->sounds.clear();
    scheduler->advance(0.2);
    EXPECT_EQ(model->session().openFan(), 5);
    EXPECT_EQ(cues->sounds, (std::vector<std::string>{"open"}));
    EXPECT_TRUE(patterns().empty());
    EXPECT_EQ(model->motion().fluid().input().group->parent, 5);

    // With focus sounds off a focus change still taps.
    model->focusSounds = false;
    model->begin({}, {});
    taps->clear();
    cues->sounds.clear();
    send(Event::move(toward(6)));
    EXPECT_TRUE(cues->sounds.empty());
    EXPECT_EQ(patterns().size(), 1u);
}

// A Ring that closed while the pointer rested toward a fan keeps no timer, whatever reaches it afterwards.
TEST_F(RingPresentationTest, AClosedRingArmsNoTimer) {
    model->begin({Ring::practice()}, {});
    send(Event::move(toward(5, 120))); // resting toward the capture group's fan
    send(Event::escape());
    send(Event::escape());
    ASSERT_FALSE(model->isVisible().get());
    for (const Event& late : {Event::move(toward(5, 120)), Event::cancel(), Event::tick()}) send(late);
    EXPECT_EQ(scheduler->pendingCount(), 0u);
}

// The sound output wakes just after an opening, outside it, and not for a Ring already closed by then.
TEST_F(RingPresentationTest, TheSoundOutputWakesAfterTheOpening) {
    model->begin({Ring::practice()}, {});
    EXPECT_EQ(cues->warmUps, 0);
    scheduler->runDue();
    EXPECT_EQ(cues->warmUps, 1);
    send(Event::escape());
    model->begin({Ring::practice()}, {});
    send(Event::escape());
    ASSERT_FALSE(model->isVisible().get());
    scheduler->runDue();
    EXPECT_EQ(cues->warmUps, 1);
}

TEST_F(RingPresentationTest, TabSwitchesRingsAndSettlesTheTurn) {
    Ring second("Second", Ring::everyday().slots());
    model->begin({Ring::everyday()}, {});
    model->send(Event::nextRing(), model->session().generation());
    EXPECT_EQ(model->ringIndex().get(), 0);

    model->begin({Ring::everyday(), second}, {});
    EXPECT_EQ(model->nextRingName(), "Second");
    send(Event::move(toward(2)));
    send(Event::wheel(1)); // a pinned turn: committed before switching
    const auto generation = model->session().generation();
    log.clear();
    cues->sounds.clear();
    taps->clear();
    send(Event::nextRing());
    EXPECT_EQ(model->ring().get().name(), "Second");
    EXPECT_GT(model->session().generation(), generation);
    EXPECT_EQ(log.front().rfind("commit dimmer", 0), 0u) << log.front();
    EXPECT_EQ(cues->sounds, (std::vector<std::string>{"open"}));
    EXPECT_EQ(patterns(), (std::vector<HapticPattern>{HapticPattern::levelChange}));
    EXPECT_TRUE(outputs().back().as<RingOutput::Cancelled>()); // the old session ended
    EXPECT_EQ(model->nextRingName(), "Everyday");

    // An unpinned turn (engaged by resting) is rolled back instead.
    send(Event::move(toward(2)));
    scheduler->advance(0.3);
    ASSERT_TRUE(shown().is<State::Adjusting>());
    ASSERT_FALSE(model->session().isTurnPinned());
    log.clear();
    send(Event::nextRing());
    EXPECT_EQ(model->ring().get().name(), "Everyday");
    for (const std::string& line : log) EXPECT_EQ(line.find("commit"), std::string::npos) << line;
}

TEST_F(RingPresentationTest, ARefusedCommitWhileSwitchingCancels) {
    dimmer->refuseCommit = true;
    model->begin({Ring::everyday(), Ring("Second", Ring::everyday().slots())}, {});
    send(Event::move(toward(2)));
    send(Event::wheel(1));
    send(Event::nextRing());
    EXPECT_EQ(model->ringIndex().get(), 0);
    EXPECT_FALSE(model->isVisible().get());
    EXPECT_EQ(finished, 1);
}

TEST_F(RingPresentationTest, DwellTimerKeepsRunningOnTheSameSlice) {
    model->begin({}, {});
    send(Event::move(toward(2, 90)));
    scheduler->advance(0.1);
    send(Event::move(toward(2, 110))); // same slice: the timer armed first still fires at 0.18
    scheduler->advance(0.09);
    EXPECT_TRUE(shown().is<State::Adjusting>());

    model->begin({}, {});
    send(Event::move(toward(2)));
    scheduler->advance(0.1);
    send(Event::move(toward(4))); // off the Knob: no engage
    send(Event::move(toward(2))); // back: a new dwell
    scheduler->advance(0.1);
    EXPECT_TRUE(shown().is<State::KnobPreview>());
    scheduler->advance(0.1);
    EXPECT_TRUE(shown().is<State::Adjusting>());
}

TEST_F(RingPresentationTest, SpinEngineUpdates) {
    model->begin({}, {});
    const auto before = outputs().size();
    // A corner-thumb update without a finger point sends nothing at all.
    DetentStep step;
    step.detentsDelta = 2;
    step.clockwiseAngleDeltaRadians = 0.4;
    model->receiveUpdate(SpinTriggerSource::cornerThumbSpin, step, {0.5, 0.5}, std::nullopt);
    EXPECT_TRUE(shown().is<State::Selecting>());
    EXPECT_EQ(shown().selection()->focused, std::nullopt);
    // With a finger the pointer follows it, four outer radii per trackpad width.
    model->receiveUpdate(SpinTriggerSource::cornerThumbSpin, DetentStep{}, {0.5, 0.5}, Point{0.5, 0.65});
    EXPECT_NEAR(model->pointerPosition().get().x, 0, 1e-9);
    EXPECT_NEAR(model->pointerPosition().get().y, 90, 1e-9);
    EXPECT_EQ(shown().selection()->focused, 0);
    // Trackpad spin with Fn still held: the end waits for Fn; a corner-thumb end releases.
    model->endInputSession(SpinTriggerSource::modifierTrackpadSpin, false, true);
    EXPECT_TRUE(model->isVisible().get());
    model->endInputSession(SpinTriggerSource::cornerThumbSpin, false, true);
    EXPECT_FALSE(model->isVisible().get());
    EXPECT_EQ(outputs().size(), before + 1);
}

TEST_F(RingPresentationTest, PointerDeltas) {
    model->begin({}, {10, 10});
    model->movePointer(3, 4); // the mouse moves down on screen: y up falls
    EXPECT_EQ(model->pointerPosition().get(), (Point{13, 6}));
    model->movePointer(NAN, 1);
    EXPECT_FALSE(model->isVisible().get());
    EXPECT_TRUE(outputs().back().as<RingOutput::Cancelled>());
}

TEST_F(RingPresentationTest, RefreshKeepsATurnedKnob) {
    model->begin({}, {});
    send(Event::move(toward(2)));
    send(Event::wheel(3));
    const double turned = model->session().state().knob()->value();
    model->refresh("dimmer");
    EXPECT_EQ(model->session().state().knob()->value(), turned);
    model->refresh("volume"); // not turned: read again
    EXPECT_EQ(model->ring().get().slots()[0].kind.asKnob()->value(), 40);
}

TEST_F(RingPresentationTest, DiscardingLiveContentEndsTheActionSession) {
    model->begin({}, {});
    model->discardLiveContent(); // still visible: nothing
    EXPECT_EQ(std::count(log.begin(), log.end(), "endSession"), 0);
    send(Event::escape());
    model->discardLiveContent();
    EXPECT_EQ(std::count(log.begin(), log.end(), "endSession"), 1);
    EXPECT_EQ(model->ring().get(), Ring::everyday());
}

TEST(RingPresentationSilent, APreviewSurfaceTouchesNothing) {
    auto clock = std::make_shared<ManualClock>();
    auto scheduler = std::make_shared<ManualScheduler>(*clock);
    RingPresentation model({}, scheduler, clock);
    EXPECT_EQ(model.session().pressableKnobIDs(), (std::set<std::string>{"volume"}));
    model.begin({Ring::practice()}, {});
    const std::size_t pool = 4; // the capture group's children
    EXPECT_EQ(model.motion().fluid().frame().pool, static_cast<int>(pool));
    model.send(Event::move(toward(4)), model.session().generation());
    model.send(Event::release(), model.session().generation());
    EXPECT_TRUE(model.closingWithFire().get());
}

// The fan's droplet pool holds as many droplets as the largest level under any slot (as the Ring lists its
// levels), whatever makes that level: a group's children or a Knob's stops, and nothing under an unavailable slot.
TEST(RingPresentationSilent, TheDropletPoolFitsTheLargestLevelUnderAnySlot) {
    auto clock = std::make_shared<ManualClock>();
    auto scheduler = std::make_shared<ManualScheduler>(*clock);
    RingPresentation model({}, scheduler, clock);

    std::vector<RingSlice> stopped = Ring::everyday().slots();
    stopped[2].kind = RingSlice::Kind::knob(RingKnob("fader", "%", 30, {0, 100}, 1, {0, 20, 40, 60, 80, 100}));
    std::vector<RingSlice> unavailable = Ring::practice().slots();
    for (RingSlice& slot : unavailable)
        if (slot.kind.asGroup() || slot.kind.asKnob()) slot.unavailable = "Not here";

    const std::vector<Ring> rings{Ring::everyday(), Ring::practice(), Ring::sampleWithFourChildren(),
                                  Ring::sampleWithGroup(), Ring("Stops", stopped),
                                  Ring("Unavailable group", unavailable)};
    for (const Ring& ring : rings) {
        std::size_t largest = 0;
        for (int i = 0; i < static_cast<int>(ring.slots().size()); ++i) largest = std::max(largest, ring.slices({i}).size());
        model.begin({ring}, {});
        EXPECT_EQ(model.motion().fluid().frame().pool, static_cast<int>(largest)) << ring.name();
    }
    // The cases reach every rule: six stops under one Knob, and nothing under unavailable groups and Knobs.
    model.begin({Ring("Stops", stopped)}, {});
    EXPECT_EQ(model.motion().fluid().frame().pool, 6);
    model.begin({Ring("Unavailable group", unavailable)}, {});
    EXPECT_EQ(model.motion().fluid().frame().pool, 0);
}

// The first frame of the next opening, foreseen while the Ring before lies closed, is the one that opening shows
// after one step: whether the Ring before closed plain, was cancelled by a slot or was released toward one (its
// rim left bent, springing back as the next Ring opens).
TEST(RingPresentationSilent, TheForeseenOpeningFrameIsTheOneTheNextOpeningShows) {
    auto clock = std::make_shared<ManualClock>();
    auto scheduler = std::make_shared<ManualScheduler>(*clock);
    RingPresentation model({}, scheduler, clock);
    struct Case {
        const char* name;
        std::optional<int> slot;
        bool release;
    };
    for (const Case& c : {Case{"plain", std::nullopt, false}, Case{"cancelled by a slot", 2, false},
                          Case{"released toward a slot", 5, true}}) {
        SCOPED_TRACE(c.name);
        RingFluid& fluid = model.motion().fluid();
        model.begin({Ring::practice()}, {});
        fluid.snap();
        if (c.slot) {
            model.send(Event::move(toward(*c.slot)), model.session().generation());
            for (int i = 0; i < 20; ++i) fluid.step(1.0 / 60);
        }
        model.send(c.release ? Event::release() : Event::cancel(), model.session().generation());
        // Closed as the motion driver closes it: stepped until it rests, then snapped.
        for (int i = 0; i < 120 && !fluid.isResting(); ++i) fluid.step(1.0 / 60);
        ASSERT_TRUE(fluid.isResting());
        fluid.snap();

        const RingFluid::Frame foreseen = model.openingFrame(1.0 / 60);
        model.begin({Ring::practice()}, {});
        fluid.step(1.0 / 60);
        const RingFluid::Frame shown = fluid.frame();
        EXPECT_EQ(foreseen.rim, shown.rim);
        EXPECT_EQ(foreseen.push, shown.push);
        EXPECT_EQ(foreseen.lean, shown.lean);
        EXPECT_EQ(foreseen.opacity, shown.opacity);
        EXPECT_EQ(foreseen.scale, shown.scale);
        const auto [low, high] = std::minmax_element(shown.rim.begin(), shown.rim.end());
        if (c.release) {
            EXPECT_GT(*high - *low, 3) << "the Ring before left its rim bent";
        }
    }
}

} // namespace
} // namespace orvane
