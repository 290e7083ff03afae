/*
 * Runs strokes on the edge slider, from begin through move to end, and checks what reaches the
 * target, the view model, the haptics and the tick sound. SliderBed joins one controller to
 * scripted targets and simulated devices that the test holds too, so a test sets a readback,
 * slides and compares the recorded calls. The target is read at begin; the moves that follow work
 * on from there without reading again, and a refused write ends the stroke. Settings have to be in
 * place before begin, since that is where a side's assignment is looked up.
 */
#include "Core/Edge/EdgeSliderController.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Knob/FakeKeys.hpp"
#include "Core/Knob/FakeKnobTarget.hpp"
#include "Core/Knob/ShortcutKnobTarget.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace orvane {
namespace {

using sim::SimHaptics;
using test::FakeKnobTarget;

using test::FakeKeys;

constexpr Point kPointer{700, 400};

// A controller over scripted targets, the simulated haptic trackpad and sound output, on the simulated desktop.
struct SliderBed {
    // A target given here takes the place of the scripted one with its identifier.
    explicit SliderBed(std::shared_ptr<KnobTarget> device = nullptr)
        : haptics(sim.haptics), audio(sim.audioOutput, sim.scheduler, sim.clock),
          volume(std::make_shared<FakeKnobTarget>("volume", KnobReadback::value(37))),
          brightness(std::make_shared<FakeKnobTarget>("brightness", KnobReadback::value(10))),
          keys(std::make_shared<FakeKeys>()),
          controller({&haptics, &audio,
                      {std::move(device), volume, brightness,
                       std::make_shared<ShortcutKnobTarget>("tabs", *KnobLibrary::knob("tabs").shortcuts(), keys)},
                      [] { return std::optional<Point>(kPointer); }, sim.clock},
                     {[this](const Rect& f, EdgeHUDModel&) { return sim.panels->makePanel(f, OverlayPanels::Level::shade); },
                      sim.screens, sim.accessibility, sim.scheduler},
                     true) {
        // The two sides differ, so a stroke on the right turns volume and one on the left
        // brightness, unless a test changes this.
        controller.settings = {true, EdgeAssignment::brightness, EdgeAssignment::volume};
        sim.clock->set(100);
    }
    const EdgeHUDModel& model() const { return controller.model(); }
    bool hudVisible() const { return controller.hud().panel() && controller.hud().panel()->isVisible(); }
    std::vector<HapticPattern> patterns() const {
        std::vector<HapticPattern> out;
        // Keeps the pattern alone, so a test compares the kind and order of taps and nothing else
        // about them.
        for (const SimHaptics::Tap& tap : sim.haptics->taps()) out.push_back(tap.pattern);
        return out;
    }
    int ticks() const {
        int count = 0;
        // Ticks are spread over several voices, so the number played is the sum of what they
        // started.
        for (const auto& voice : audio.voices()) count += voice.soundsStarted;
        return count;
    }
    // Each move a little later, as a finger would.
    void move(int steps) {
        // The clock goes forward before the step, so no two moves share a time.
        sim.clock->advance(0.05);
        controller.move(steps);
    }

    // The order matters in both directions: haptics and audio are built from parts of sim, and the
    // controller holds plain pointers to haptics and audio. Declared last, it is destroyed before
    // them.
    sim::SimPlatform sim;
    HapticDriver haptics;
    CrownAudioEngine audio;
    // The test and the controller share these targets, so a test can change a readback or refuse
    // writes in the middle of a stroke.
    std::shared_ptr<FakeKnobTarget> volume;
    std::shared_ptr<FakeKnobTarget> brightness;
    std::shared_ptr<FakeKeys> keys;
    // When no device is given, its target list begins with a null pointer, which the lookup by
    // identifier has to pass over.
    EdgeSliderController controller;
};

TEST(EdgeSliderController, DisabledOffOrMissingTargetShowsNothingAndTurnsNothing) {
    struct Case {
        const char* name;
        EdgeSliderSettings settings;
        EdgeSide side;
    };
    const Case cases[] = {
        {"disabled", {false, EdgeAssignment::volume, EdgeAssignment::volume}, EdgeSide::right},
        {"side off", {true, EdgeAssignment::off, EdgeAssignment::volume}, EdgeSide::left},
        {"no target", {true, EdgeAssignment::dimmer, EdgeAssignment::volume}, EdgeSide::left},
    };
    for (const Case& c : cases) {
        SliderBed bed;
        bed.controller.settings = c.settings;
        bed.controller.begin(c.side);
        // After a begin that was ignored, a move must be ignored as well, or it would reach the
        // target of an earlier stroke or none at all.
        bed.move(1);
        EXPECT_FALSE(bed.controller.isSliding()) << c.name;
        // A null panel says more than a hidden one: none was made.
        EXPECT_EQ(bed.controller.hud().panel(), nullptr) << c.name;
        EXPECT_TRUE(bed.volume->calls.empty()) << c.name;
        EXPECT_TRUE(bed.sim.haptics->taps().empty()) << c.name;
    }
}

TEST(EdgeSliderController, StepsSnapToTheGridInTheDirectionOfTravel) {
    SliderBed bed;
    bed.controller.begin(EdgeSide::right);
    EXPECT_TRUE(bed.hudVisible());
    EXPECT_EQ(bed.model().symbol.get(), "speaker.wave.2");
    EXPECT_EQ(bed.model().title.get(), "Volume");
    EXPECT_EQ(bed.model().valueText.get(), "37%");
    // The step goes to the next multiple of 5, so 37 becomes 40, not 42.
    bed.move(1);
    EXPECT_EQ(bed.model().valueText.get(), "40%");
    EXPECT_EQ(bed.model().progress.get(), 0.4);
    bed.controller.end();

    bed.controller.begin(EdgeSide::right); // reads 37 again
    bed.move(-1);
    // Stepping down gives 35 from 37 and from 40 alike, so it is the second read in this list that
    // shows the new stroke fetched the value again.
    EXPECT_EQ(bed.volume->calls, (std::vector<std::string>{"read", "write 40", "read", "write 35"}));
    // The start of each stroke plays the alignment tap; each step a detent.
    EXPECT_EQ(bed.patterns(), (std::vector<HapticPattern>{HapticPattern::alignment, HapticPattern::levelChange,
                                                          HapticPattern::alignment, HapticPattern::levelChange}));
    EXPECT_EQ(bed.ticks(), 2);
}

TEST(EdgeSliderController, SeveralStepsAtOnceAreOneWriteAndOneDetent) {
    SliderBed bed;
    // Has to be set before begin, which is what reads it.
    bed.volume->readback = KnobReadback::value(40);
    bed.controller.begin(EdgeSide::right);
    bed.move(3);
    // Three steps of 5 from 40 make 55, sent in one write without 45 and 50 on the way.
    EXPECT_EQ(bed.volume->calls, (std::vector<std::string>{"read", "write 55"}));
    // The count follows the steps, although a single detent is played for all three.
    EXPECT_EQ(bed.haptics.totalTicksFired(), 3);
    EXPECT_EQ(bed.sim.haptics->taps().size(), 2u); // alignment + one detent
    EXPECT_EQ(bed.ticks(), 1);
    // Normalized speed min(3 × 0.35, 1) = 1: the highest tick pitch.
    float rate = 0;
    // With one tick played, just one voice has started a sound, and its rate is the one to check.
    for (const auto& voice : bed.audio.voices())
        if (voice.soundsStarted) rate = voice.rate;
    EXPECT_NEAR(rate, 1.03, 1e-6);
}

TEST(EdgeSliderController, AtTheEndOfTheRangeItNudgesAndWritesNothing) {
    SliderBed bed;
    bed.volume->readback = KnobReadback::value(100);
    bed.controller.begin(EdgeSide::right);
    bed.move(1);
    // At 100 a step up has nowhere to go, so the read stays alone and the step becomes an end
    // stop, without a tick.
    EXPECT_EQ(bed.volume->calls, (std::vector<std::string>{"read"}));
    EXPECT_EQ(bed.haptics.totalEndStopsFired(), 1);
    EXPECT_EQ(bed.model().nudgeY.get(), -4);
    EXPECT_EQ(bed.ticks(), 0);
    // The nudge is held for 0.09 s, and then the capsule springs back to 0.
    bed.sim.scheduler->advance(0.09);
    EXPECT_EQ(bed.model().nudgeY.get(), 0);
}

// A device that keeps its level in whole steps of its own, as a sound server (65536 to full volume) or a
// backlight (0 to max_brightness) does: a written percentage reads back rounded to the nearest step.
class RoundingTarget final : public KnobTarget {
public:
    // The starting level goes through write, so it is rounded to the device's steps like later
    // ones and becomes the first entry in levels.
    RoundingTarget(std::string id, double steps, double percent) : id_(std::move(id)), steps_(steps) { write(percent); }
    std::string id() const override { return id_; }
    KnobReadback read(Point) override { return KnobReadback::value(level_ / steps_ * 100); }
    std::optional<double> write(double percent) override {
        // For example, 10 % of 255 steps is 25.5, which is kept as 26 and reads back as about
        // 10.196 %.
        level_ = std::clamp(std::round(percent / 100 * steps_), 0.0, steps_);
        levels.push_back(level_);
        // Gives the level the device kept, not the one asked for, so the caller meets the rounding
        // on each write.
        return level_ / steps_ * 100;
    }

    std::vector<double> levels; // every level the device was set to
private:
    std::string id_;
    double steps_;
    double level_ = 0;
};

TEST(EdgeSliderController, StrokesKeepGoingOnDevicesThatRoundToTheirOwnSteps) {
    struct Case {
        const char* name;
        std::string knob;
        EdgeAssignment assignment;
        double steps;
        double start;
        int direction;
        std::vector<std::string> shown;
    };
    // 40 % reads back from the sound server as 39.99939 % and 15 % from the backlight as 14.902 %; 45 % reads back
    // from the backlight as 45.098 % and 35 % from the sound server as 35.00061 %.
    const Case cases[] = {
        {"sound server, up", "volume", EdgeAssignment::volume, 65536, 30, +1, {"35%", "40%", "45%", "50%"}},
        {"sound server, down", "volume", EdgeAssignment::volume, 65536, 50, -1, {"45%", "40%", "35%", "30%"}},
        {"backlight, up", "brightness", EdgeAssignment::brightness, 255, 5, +1, {"10%", "15%", "20%", "25%"}},
        {"backlight, down", "brightness", EdgeAssignment::brightness, 255, 55, -1, {"50%", "45%", "40%", "35%"}},
    };
    for (const Case& c : cases) {
        auto device = std::make_shared<RoundingTarget>(c.knob, c.steps, c.start);
        SliderBed bed(device);
        // All the cases run on the right side, so the assignment decides whether the volume or the
        // brightness device is turned.
        bed.controller.settings.right = c.assignment;
        bed.controller.begin(EdgeSide::right);
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            bed.move(c.direction);
            shown.push_back(bed.model().valueText.get());
        }
        // If the rounded level became the knob's value, a step up from 39.99939 would snap to 40
        // again and the stroke would stick there. Going down, 45.098 would snap to 45 in the same
        // way.
        EXPECT_EQ(shown, c.shown) << c.name;
        // The device moved on every step, one way.
        ASSERT_EQ(device->levels.size(), c.shown.size() + 1) << c.name;
        // Begins with the first move, because entry 0 is the level set at construction.
        for (std::size_t i = 1; i < device->levels.size(); ++i)
            EXPECT_EQ(device->levels[i] > device->levels[i - 1], c.direction > 0) << c.name << " step " << i;
        EXPECT_EQ(bed.ticks(), static_cast<int>(c.shown.size())) << c.name;
    }
}

TEST(EdgeSliderController, BrightnessBelowZeroIsSubZeroUnlessTheTargetExplainsItself) {
    SliderBed bed;
    bed.controller.begin(EdgeSide::left);
    // Brightness starts at 10, so two steps down reach 0, which is not yet below zero and carries
    // no note.
    bed.move(-2);
    EXPECT_EQ(bed.model().valueText.get(), "0%");
    EXPECT_EQ(bed.model().note.get(), std::nullopt);
    bed.move(-1);
    // The expected number is formatted by the knob itself, so the test doesn't depend on how a
    // negative value is written.
    EXPECT_EQ(bed.model().valueText.get(), KnobLibrary::knob("brightness").text(-5) + "%");
    EXPECT_EQ(bed.model().note.get(), "Sub-Zero");
    // This fits a range from -80 to 100: it spans 180, and -5 lies 75 above its lower end.
    EXPECT_NEAR(*bed.model().progress.get(), 75.0 / 180.0, 1e-12);
    bed.controller.end();

    bed.brightness->detailText = "software";
    // The readback is still 10, so this stroke stays above zero. The target's own text is shown
    // there as well, and a step doesn't remove it.
    bed.controller.begin(EdgeSide::left);
    EXPECT_EQ(bed.model().note.get(), "software");
    bed.move(-1);
    EXPECT_EQ(bed.model().note.get(), "software");
}

TEST(EdgeSliderController, UnreadableValuesSayWhyAndMoveNothing) {
    struct Case {
        KnobReadback read;
        std::string text;
    };
    // The ranged reading is a finite number, but it brings bounds of its own and is turned down
    // with the same text as NaN. A reason given by the target is passed on word for word.
    const Case cases[] = {
        {KnobReadback::value(std::nan("")), "Can't read this value"},
        {KnobReadback::ranged(3, 0, 10), "Can't read this value"},
        {KnobReadback::unavailable("This output has a fixed volume"), "This output has a fixed volume"},
    };
    for (const Case& c : cases) {
        SliderBed bed;
        bed.volume->readback = c.read;
        bed.controller.begin(EdgeSide::right);
        bed.move(1);
        EXPECT_EQ(bed.model().unavailable.get(), c.text);
        EXPECT_TRUE(bed.hudVisible()) << c.text; // the reason is shown
        // The move after the failed read must not turn into a write.
        EXPECT_EQ(bed.volume->calls, std::vector<std::string>{"read"});
    }
}

TEST(EdgeSliderController, ARefusedWriteEndsTheStrokeAndTheNextStrokeReadsAgain) {
    SliderBed bed;
    bed.controller.begin(EdgeSide::right);
    bed.move(1);
    bed.volume->refuseWrites = true;
    // The fake records the call before refusing it, so "write 45" appears in the list below
    // although the level did not change.
    bed.move(1);
    EXPECT_EQ(bed.model().unavailable.get(), "Couldn't change it");
    EXPECT_FALSE(bed.controller.isSliding());
    // The refusal has ended the stroke before end was called, so this move adds no third write.
    bed.move(1);
    EXPECT_EQ(bed.volume->calls, (std::vector<std::string>{"read", "write 40", "write 45"}));
    bed.controller.end();

    bed.volume->refuseWrites = false;
    bed.controller.begin(EdgeSide::right);
    // A new begin clears the message of the failed stroke and shows the value just read, 37, not
    // the 40 that was last accepted.
    EXPECT_EQ(bed.model().unavailable.get(), std::nullopt);
    EXPECT_EQ(bed.model().valueText.get(), "37%");
}

TEST(EdgeSliderController, TabsPostTheTabChordsAndCountSteps) {
    SliderBed bed;
    bed.controller.settings.left = EdgeAssignment::tabs;
    bed.controller.begin(EdgeSide::left);
    EXPECT_EQ(bed.model().valueText.get(), "0");
    // A count of steps has no range to be a part of, so there is no progress to show.
    EXPECT_EQ(bed.model().progress.get(), std::nullopt);
    bed.move(1);
    bed.move(1);
    EXPECT_EQ(bed.model().valueText.get(), "+2");
    bed.move(-3);
    // Two steps up and three down make -1, shown with the minus sign U+2212 and not a hyphen.
    EXPECT_EQ(bed.model().valueText.get(), "\u22121");
    const KeyChord next{48, KeyChord::Modifiers::control};
    const KeyChord previous{48, KeyChord::Modifiers::control | KeyChord::Modifiers::shift};
    // Each step posts a chord of its own, so a move of -3 gives three; a level would take the same
    // move as a single write.
    EXPECT_EQ(bed.keys->chords, (std::vector<KeyChord>{next, next, previous, previous, previous}));
}

TEST(EdgeSliderController, AStrokeThatDoesNotBeginKeepsTheLastStrokesKnobAndTexts) {
    const EdgeSliderSettings ignored[] = {
        {true, EdgeAssignment::brightness, EdgeAssignment::off},
        {false, EdgeAssignment::brightness, EdgeAssignment::volume},
        {true, EdgeAssignment::brightness, EdgeAssignment::dimmer}, // no target for it
    };
    for (const EdgeSliderSettings& settings : ignored) {
        SliderBed bed;
        bed.controller.begin(EdgeSide::right);
        bed.move(1);
        bed.controller.end();
        ASSERT_EQ(bed.model().valueText.get(), "40%");
        // The settings change between strokes, so the begin below is the first to see them. In the
        // second case the side still has volume assigned, and the disabled flag alone stops it.
        bed.controller.settings = settings;
        bed.controller.begin(EdgeSide::right);
        EXPECT_EQ(bed.model().valueText.get(), "40%");
        EXPECT_EQ(bed.model().progress.get(), std::optional<double>(0.4));
        EXPECT_EQ(bed.model().title.get(), "Volume");
        ASSERT_TRUE(bed.controller.knob());
        // The knob gives 37, the value read when its stroke began, while the text and the progress
        // show the 40 that the move reached.
        EXPECT_EQ(bed.controller.knob()->value(), 37);
        EXPECT_FALSE(bed.controller.isSliding());
        // Without a stroke under way, this must not reach the volume target that the kept knob
        // belongs to.
        bed.move(1);
        EXPECT_EQ(bed.volume->calls.size(), 2u) << "a read and the one write of the first stroke";
    }
}

TEST(EdgeSliderController, EndHidesAfterHalfASecondAndStopHidesAtOnce) {
    SliderBed bed;
    bed.controller.begin(EdgeSide::right);
    bed.controller.end();
    // Still inside the 0.5 s delay, so the hide is pending when the next stroke begins and has to
    // be dropped by it.
    bed.sim.scheduler->advance(0.3);
    bed.controller.begin(EdgeSide::right); // the next stroke keeps it up
    bed.sim.scheduler->advance(2);
    EXPECT_TRUE(bed.hudVisible());
    bed.controller.end();
    // The delay of 0.5 s plus the 0.19 s that the fade needs before the panel is taken away.
    bed.sim.scheduler->advance(0.5 + 0.19);
    EXPECT_FALSE(bed.hudVisible());

    bed.controller.begin(EdgeSide::right);
    // Called in the middle of a stroke, with no end before it, so it has to finish the stroke as
    // well as skip the delay and the fade.
    bed.controller.stop();
    EXPECT_FALSE(bed.hudVisible());
    EXPECT_FALSE(bed.controller.isSliding());
}

} // namespace
} // namespace orvane
