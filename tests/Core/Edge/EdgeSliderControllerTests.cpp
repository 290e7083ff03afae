#include "Core/Edge/EdgeSliderController.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Knob/FakeKeys.hpp"
#include "Core/Knob/FakeKnobTarget.hpp"
#include "Core/Knob/ShortcutKnobTarget.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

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
    SliderBed()
        : haptics(sim.haptics), audio(sim.audioOutput, sim.scheduler, sim.clock),
          volume(std::make_shared<FakeKnobTarget>("volume", KnobReadback::value(37))),
          brightness(std::make_shared<FakeKnobTarget>("brightness", KnobReadback::value(10))),
          keys(std::make_shared<FakeKeys>()),
          controller({&haptics, &audio,
                      {volume, brightness,
                       std::make_shared<ShortcutKnobTarget>("tabs", *KnobLibrary::knob("tabs").shortcuts(), keys)},
                      [] { return std::optional<Point>(kPointer); }, sim.clock},
                     {[this](const Rect& f, EdgeHUDModel&) { return sim.panels->makePanel(f, OverlayPanels::Level::shade); },
                      sim.screens, sim.accessibility, sim.scheduler},
                     true) {
        controller.settings = {true, EdgeAssignment::brightness, EdgeAssignment::volume};
        sim.clock->set(100);
    }
    const EdgeHUDModel& model() const { return controller.model(); }
    bool hudVisible() const { return controller.hud().panel() && controller.hud().panel()->isVisible(); }
    std::vector<HapticPattern> patterns() const {
        std::vector<HapticPattern> out;
        for (const SimHaptics::Tap& tap : sim.haptics->taps()) out.push_back(tap.pattern);
        return out;
    }
    int ticks() const {
        int count = 0;
        for (const auto& voice : audio.voices()) count += voice.soundsStarted;
        return count;
    }
    // Each move a little later, as a finger would.
    void move(int steps) {
        sim.clock->advance(0.05);
        controller.move(steps);
    }

    sim::SimPlatform sim;
    HapticDriver haptics;
    CrownAudioEngine audio;
    std::shared_ptr<FakeKnobTarget> volume;
    std::shared_ptr<FakeKnobTarget> brightness;
    std::shared_ptr<FakeKeys> keys;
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
        bed.move(1);
        EXPECT_FALSE(bed.controller.isSliding()) << c.name;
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
    bed.move(1);
    EXPECT_EQ(bed.model().valueText.get(), "40%");
    EXPECT_EQ(bed.model().progress.get(), 0.4);
    bed.controller.end();

    bed.controller.begin(EdgeSide::right); // reads 37 again
    bed.move(-1);
    EXPECT_EQ(bed.volume->calls, (std::vector<std::string>{"read", "write 40", "read", "write 35"}));
    // The start of each stroke plays the alignment tap; each step a detent.
    EXPECT_EQ(bed.patterns(), (std::vector<HapticPattern>{HapticPattern::alignment, HapticPattern::levelChange,
                                                          HapticPattern::alignment, HapticPattern::levelChange}));
    EXPECT_EQ(bed.ticks(), 2);
}

TEST(EdgeSliderController, SeveralStepsAtOnceAreOneWriteAndOneDetent) {
    SliderBed bed;
    bed.volume->readback = KnobReadback::value(40);
    bed.controller.begin(EdgeSide::right);
    bed.move(3);
    EXPECT_EQ(bed.volume->calls, (std::vector<std::string>{"read", "write 55"}));
    EXPECT_EQ(bed.haptics.totalTicksFired(), 3);
    EXPECT_EQ(bed.sim.haptics->taps().size(), 2u); // alignment + one detent
    EXPECT_EQ(bed.ticks(), 1);
    // Normalized speed min(3 × 0.35, 1) = 1: the highest tick pitch.
    float rate = 0;
    for (const auto& voice : bed.audio.voices())
        if (voice.soundsStarted) rate = voice.rate;
    EXPECT_NEAR(rate, 1.03, 1e-6);
}

TEST(EdgeSliderController, AtTheEndOfTheRangeItNudgesAndWritesNothing) {
    SliderBed bed;
    bed.volume->readback = KnobReadback::value(100);
    bed.controller.begin(EdgeSide::right);
    bed.move(1);
    EXPECT_EQ(bed.volume->calls, (std::vector<std::string>{"read"}));
    EXPECT_EQ(bed.haptics.totalEndStopsFired(), 1);
    EXPECT_EQ(bed.model().nudgeY.get(), -4);
    EXPECT_EQ(bed.ticks(), 0);
    bed.sim.scheduler->advance(0.09);
    EXPECT_EQ(bed.model().nudgeY.get(), 0);
}

TEST(EdgeSliderController, ShowsTheValueTheTargetTook) {
    SliderBed bed;
    bed.volume->applied = 41; // an output that rounds to its own volume steps
    bed.controller.begin(EdgeSide::right);
    bed.move(1);
    EXPECT_EQ(bed.model().valueText.get(), "41%");
    bed.volume->applied.reset();
    bed.move(1);
    EXPECT_EQ(bed.volume->calls.back(), "write 45"); // the next step continues from what the device holds
}

TEST(EdgeSliderController, BrightnessBelowZeroIsSubZeroUnlessTheTargetExplainsItself) {
    SliderBed bed;
    bed.controller.begin(EdgeSide::left);
    bed.move(-2);
    EXPECT_EQ(bed.model().valueText.get(), "0%");
    EXPECT_EQ(bed.model().note.get(), std::nullopt);
    bed.move(-1);
    EXPECT_EQ(bed.model().valueText.get(), KnobLibrary::knob("brightness").text(-5) + "%");
    EXPECT_EQ(bed.model().note.get(), "Sub-Zero");
    EXPECT_NEAR(*bed.model().progress.get(), 75.0 / 180.0, 1e-12);
    bed.controller.end();

    bed.brightness->detailText = "software";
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
        EXPECT_EQ(bed.volume->calls, std::vector<std::string>{"read"});
    }
}

TEST(EdgeSliderController, ARefusedWriteEndsTheStrokeAndTheNextStrokeReadsAgain) {
    SliderBed bed;
    bed.controller.begin(EdgeSide::right);
    bed.move(1);
    bed.volume->refuseWrites = true;
    bed.move(1);
    EXPECT_EQ(bed.model().unavailable.get(), "Couldn't change it");
    EXPECT_FALSE(bed.controller.isSliding());
    bed.move(1);
    EXPECT_EQ(bed.volume->calls, (std::vector<std::string>{"read", "write 40", "write 45"}));
    bed.controller.end();

    bed.volume->refuseWrites = false;
    bed.controller.begin(EdgeSide::right);
    EXPECT_EQ(bed.model().unavailable.get(), std::nullopt);
    EXPECT_EQ(bed.model().valueText.get(), "37%");
}

TEST(EdgeSliderController, TabsPostTheTabChordsAndCountSteps) {
    SliderBed bed;
    bed.controller.settings.left = EdgeAssignment::tabs;
    bed.controller.begin(EdgeSide::left);
    EXPECT_EQ(bed.model().valueText.get(), "0");
    EXPECT_EQ(bed.model().progress.get(), std::nullopt);
    bed.move(1);
    bed.move(1);
    EXPECT_EQ(bed.model().valueText.get(), "+2");
    bed.move(-3);
    EXPECT_EQ(bed.model().valueText.get(), "\u22121");
    const KeyChord next{48, KeyChord::Modifiers::control};
    const KeyChord previous{48, KeyChord::Modifiers::control | KeyChord::Modifiers::shift};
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
        bed.controller.settings = settings;
        bed.controller.begin(EdgeSide::right);
        EXPECT_EQ(bed.model().valueText.get(), "40%");
        EXPECT_EQ(bed.model().progress.get(), std::optional<double>(0.4));
        EXPECT_EQ(bed.model().title.get(), "Volume");
        ASSERT_TRUE(bed.controller.knob());
        EXPECT_EQ(bed.controller.knob()->value(), 37);
        EXPECT_FALSE(bed.controller.isSliding());
        bed.move(1);
        EXPECT_EQ(bed.volume->calls.size(), 2u) << "a read and the one write of the first stroke";
    }
}

TEST(EdgeSliderController, EndHidesAfterHalfASecondAndStopHidesAtOnce) {
    SliderBed bed;
    bed.controller.begin(EdgeSide::right);
    bed.controller.end();
    bed.sim.scheduler->advance(0.3);
    bed.controller.begin(EdgeSide::right); // the next stroke keeps it up
    bed.sim.scheduler->advance(2);
    EXPECT_TRUE(bed.hudVisible());
    bed.controller.end();
    bed.sim.scheduler->advance(0.5 + 0.19);
    EXPECT_FALSE(bed.hudVisible());

    bed.controller.begin(EdgeSide::right);
    bed.controller.stop();
    EXPECT_FALSE(bed.hudVisible());
    EXPECT_FALSE(bed.controller.isSliding());
}

} // namespace
} // namespace orvane
