#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "UI/Ring/RingViewModel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orvane {
namespace {

using Event = RingSession::Event;

Point towardSlot(int slot, double radius = 100) {
    const double angle = slot * std::numbers::pi / 4;
    return {std::sin(angle) * radius, std::cos(angle) * radius};
}

class RingViewModelTest : public ::testing::Test {
protected:
    RingViewModelTest() { model.begin({}, {}); }

    void send(const Event& event) { model.send(event, model.session().generation()); }
    RingViewModel view(const RingFluid::Frame& frame = {}) const { return RingViewModel::make(model, frame, environment); }
    std::vector<std::string> hubTexts(const RingFluid::Frame& frame = {}) const {
        std::vector<std::string> texts;
        for (const auto& line : view(frame).hub.lines) texts.push_back(line.text);
        return texts;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(10);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(*clock);
    RingPresentation model{{}, scheduler, clock};
    RingViewModel::Environment environment;
};

TEST_F(RingViewModelTest, RevealUnfoldsTheSlotsInTurnAndAnOpenGroupDimsTheOthers) {
    RingFluid::Frame frame;
    frame.reveal = 0.5;
    const auto unfolding = view(frame);
    const std::vector<double> expected{0.92, 0.92, 0.92, 0.92, 0.46, 0, 0, 0};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(unfolding.slots[i].opacity, expected[i], 1e-9) << i;

    frame = {};
    frame.group = 3;
    const auto grouped = view(frame);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(grouped.slots[i].opacity, i == 3 ? 0.92 : 0.92 * 0.45, 1e-9) << i;

    frame = {};
    frame.push[2] = 10;
    frame.lean = {3, -2};
    EXPECT_NEAR(view(frame).slots[2].center.x, 119, 1e-9);
    EXPECT_NEAR(view(frame).slots[2].center.y, -2, 1e-9);
    EXPECT_NEAR(view(frame).slots[0].center.y, -108, 1e-9);
}

TEST_F(RingViewModelTest, TheMarkerFollowsThePointerUpToItsReach) {
    struct Case {
        const char* name;
        Point pointer;
        double rim;      // rim displacement everywhere
        int droplets;
        double distance; // from the centre
        double opacity;
    };
    const double eight = 74 / (2 * std::sin(3 * std::numbers::pi / 64));
    const Case cases[] = {
        {"inside", {0, 40}, 0, 0, 40, 1},
        {"far, no fan", {0, 400}, 0, 0, 150, 1},
        {"far, rim out by 20", {0, 400}, 20, 0, 161, 1},
        {"one droplet", {0, 400}, 0, 1, 204, 1},
        {"eight droplets", {0, 400}, 0, 8, eight, 1},
    };
    for (const Case& c : cases) {
        model.begin({}, {});
        send(Event::move(c.pointer));
        RingFluid::Frame frame;
        frame.rim.fill(c.rim);
        frame.droplets.resize(static_cast<std::size_t>(c.droplets));
        const auto marker = view(frame).marker;
        ASSERT_TRUE(marker) << c.name;
        EXPECT_NEAR(std::hypot(marker->center.x, marker->center.y), c.distance, 1e-9) << c.name;
        EXPECT_LE(marker->center.y, 0) << c.name << ": up on screen";
        EXPECT_EQ(marker->opacity, c.opacity) << c.name;
    }
    EXPECT_NEAR(eight, 252, 1);
    send(Event::move(0, 10));
    EXPECT_FALSE(view().marker) << "none inside the dead zone";
    send(Event::escape());
    EXPECT_FALSE(view().marker) << "no marker once the Ring closed";
}

TEST_F(RingViewModelTest, HubTextsAndHints) {
    EXPECT_EQ(hubTexts(), (std::vector<std::string>{"Everyday", "SCROLL FOR VOLUME"}));
    EXPECT_EQ(view().accessibilityLabel, "Everyday Ring. 8 slices. Select a direction");

    send(Event::move(towardSlot(4)));
    EXPECT_EQ(hubTexts(), (std::vector<std::string>{"Mic mute", "LET GO TO RUN"}));
    model.setFiresOnClick(true);
    EXPECT_EQ(hubTexts().back(), "CLICK TO RUN");
    EXPECT_EQ(view().accessibilityLabel, "Everyday Ring. Mic mute. Select a direction");

    send(Event::move(towardSlot(0)));
    EXPECT_EQ(hubTexts(), (std::vector<std::string>{"50%", "Volume", "SCROLL OR PICK"}));
    EXPECT_EQ(view().accessibilityLabel, "Everyday Ring. Volume. 50%");
    ASSERT_TRUE(view().hub.valueArc);
    EXPECT_EQ(view().hub.valueArc->fraction, 0.5);
    EXPECT_EQ(view().hub.valueArc->lineWidth, 2);

    send(Event::wheel(1));
    const auto turning = view();
    EXPECT_EQ(turning.hub.lines.front().size, 25);
    EXPECT_EQ(turning.hub.lines.back().text, "SPACE TO MUTE");
    EXPECT_EQ(turning.hub.valueArc->lineWidth, 3);
    EXPECT_EQ(turning.hub.valueArc->opacity, 0.8);

    send(Event::escape());
    send(Event::move(towardSlot(2))); // the dimmer has no press
    send(Event::wheel(1));
    EXPECT_EQ(hubTexts().back(), "SCROLL OR SPIN");
}

// On a stage that shows the Ring small, the hub's smaller lines stay readable: drawn 8 points tall on screen (the
// hint's own size), or at full size when that is smaller; lines already large enough, and the live Ring, are as they
// were.
TEST_F(RingViewModelTest, AHubShownSmallKeepsItsSmallLinesReadable) {
    model.setFiresOnClick(true);
    send(Event::move(towardSlot(0)));
    const auto full = view().hub.lines;
    ASSERT_EQ(full.size(), 3u); // 50%, Volume, SCROLL OR PICK
    environment.viewScale = 356.0 / 610;
    const auto small = view().hub.lines;
    ASSERT_EQ(small.size(), full.size());
    EXPECT_EQ(small[0], full[0]) << "the value is large enough as it is";
    for (const std::size_t raised : {1u, 2u}) {
        EXPECT_DOUBLE_EQ(small[raised].size * environment.viewScale, 8) << small[raised].text;
        EXPECT_GE(small[raised].maxWidth, full[raised].maxWidth);
        EXPECT_DOUBLE_EQ(small[raised].size * small[raised].minimumScale, full[raised].size * full[raised].minimumScale)
            << "shrinking to fit goes no smaller than before";
    }
    environment.viewScale = 0.3;
    model.begin({Ring::practice(), Ring::everyday()}, {});
    const auto lines = view().hub.lines;
    ASSERT_EQ(lines.back().text, "⇥ EVERYDAY");
    EXPECT_DOUBLE_EQ(lines.back().size * 0.3, 7) << "a line smaller than 8 at full size is shown at that size";
}

TEST_F(RingViewModelTest, HubCasesOfSlicesAndGroups) {
    std::vector<RingSlice> slots = Ring::practice().slots();
    slots[6].unavailable = "Not here";
    slots[7] = RingSlice::empty("e7");
    slots[1].badge = "42";
    Ring ring("Tools", slots, RingKnob("appVolume", "%", 30, {0, 100}, 1));
    model.begin({ring, Ring::everyday()}, {});
    EXPECT_EQ(hubTexts(), (std::vector<std::string>{"Tools", "SCROLL FOR APPVOLUME", "⇥ EVERYDAY"}));
    EXPECT_EQ(view().slots[1].glyph.kind, RingViewModel::Glyph::Kind::badge);
    EXPECT_EQ(view().slots[1].glyph.text, "42");
    EXPECT_EQ(view().slots[7].glyph.kind, RingViewModel::Glyph::Kind::space);

    send(Event::move(towardSlot(6)));
    EXPECT_EQ(hubTexts(), (std::vector<std::string>{"Dark Mode", "Not here", "UNAVAILABLE"}));
    EXPECT_EQ(view().slots[6].opacity, 0.4);
    EXPECT_FALSE(view().slots[6].lit);
    EXPECT_EQ(view().accessibilityLabel, "Tools Ring. Dark Mode. Not here");

    send(Event::move(towardSlot(7)));
    EXPECT_EQ(hubTexts().back(), "EMPTY");

    send(Event::move(towardSlot(5)));
    EXPECT_EQ(hubTexts(), (std::vector<std::string>{"Capture", "PICK ONE"}));
    EXPECT_TRUE(view().slots[5].lit);
    scheduler->advance(0.2); // the fan opens: the group stays lit until a child is focused
    ASSERT_EQ(model.session().openFan(), 5);
    RingFluid::Frame frame;
    frame.group = 5;
    frame.droplets = {RingFluidDroplet{0, {-150, 80}, 66, 0, 0, 1}, RingFluidDroplet{9, {0, 0}, 60, 0, 0, 1}};
    const auto fanned = view(frame);
    ASSERT_EQ(fanned.fan.size(), 1u) << "a droplet without a child draws nothing";
    EXPECT_NEAR(fanned.fan[0].scale, 1.1, 1e-9);
    EXPECT_EQ(fanned.fan[0].height, 36);
    EXPECT_EQ(fanned.fan[0].kindMark, RingViewModel::KindMark::none);
}

TEST_F(RingViewModelTest, LabelPositionsAndCompactPlates) {
    struct Case {
        RingLabelPosition labels;
        RingStyle style;
        bool focusedLabel;
        bool otherLabel;
        double width;
        double glyph;
    };
    const Case cases[] = {
        {RingLabelPosition::under, RingStyle::segmentedGlass, true, true, 64, 24},
        {RingLabelPosition::under, RingStyle::floatingPlates, true, true, 56, 19},
        {RingLabelPosition::inPlate, RingStyle::segmentedGlass, true, false, 42, 24},
        {RingLabelPosition::hub, RingStyle::segmentedGlass, false, false, 42, 24},
        {RingLabelPosition::hidden, RingStyle::segmentedGlass, false, false, 42, 24},
    };
    send(Event::move(towardSlot(4)));
    for (const Case& c : cases) {
        environment.appearance.labels = c.labels;
        environment.appearance.style = c.style;
        const auto vm = view();
        EXPECT_EQ(vm.slots[4].label.has_value(), c.focusedLabel);
        EXPECT_EQ(vm.slots[5].label.has_value(), c.otherLabel);
        EXPECT_EQ(vm.slots[5].width, c.width);
        EXPECT_EQ(vm.slots[5].glyph.size, c.glyph);
        EXPECT_EQ(vm.slots[5].height, c.otherLabel ? 62 : 48);
    }
    EXPECT_TRUE(hubTexts().size() == 1) << "hidden labels leave only the hint in the hub";
}

TEST(RingViewModelTexts, UnitLabels) {
    const RingKnob keystroke = KnobLibrary::custom("custom.zoom", {27, {}}, {24, {}}, std::nullopt, std::nullopt, DetentSensitivity::medium);
    struct Case {
        RingKnob knob;
        std::optional<std::string> detail;
        std::string label;
    };
    const Case cases[] = {
        {keystroke, std::nullopt, " · sent"},
        {RingKnob("tabs", "steps", 0, {-100, 100}, 1), "x", " · sent"},
        {RingKnob("volume", "%", 20, {0, 100}, 1), "AirPods", " · AirPods"},
        {RingKnob("brightness", "%", -10, {-50, 100}, 1), std::nullopt, " · Sub-Zero"},
        {RingKnob("volume", "%", 20, {0, 100}, 1), std::nullopt, ""},
        {RingKnob("seek", "s", 20, {0, 100}, 1), std::nullopt, ""},
        {RingKnob("timer", "min", 20, {1, 90}, 1), std::nullopt, " · min"},
    };
    for (const Case& c : cases) EXPECT_EQ(RingViewModel::unitLabel(c.knob, c.detail), c.label) << c.knob.id();
    EXPECT_EQ(RingViewModel::valueText(RingKnob("brightness", "%", -10, {-50, 100}, 1)).back(), '%');
}

} // namespace
} // namespace orvane
